// The page's frame rate on a phone-sized screen in headless Chromium, against the rate a
// trivial WebGL 2 page reaches in the same browser: what the browser and its software GPU
// give any page, and what the game keeps of it. `./run web bench [options]` builds the
// page, installs the browser driver (web/package.json) and runs this.
//
//   node web/bench/framerate.mjs [--seconds N] [--warmup S] [--runs R] [--scale D] [--passes] [--draws] [--trace FILE] [--json FILE]
//
// One browser (browser.mjs: Debian's Chromium, the web tests' flags) at 390 x 844 CSS
// pixels, three device pixels per CSS pixel (--scale D for another), touch on. In turns,
// R times each (2 by default), game first:
//   - the game: the published page (build/web/site, made by `./run web`), served as the
//     tests serve it, with its autoplay bot switched on through the module's arguments
//     (`--autoplay`, what the desktop game takes); a tap starts the run and the bot plays.
//   - the trivial page, served here: a canvas laid out as the game's (the same CSS, two
//     device pixels per CSS pixel at most, as the game's page draws) that clears and draws
//     one triangle every animation frame, with the game's context attributes.
// After S seconds of warm-up (3), frames are counted for N seconds (10) in the page
// (animation frames, and for the game the frames the game itself counts). Prints each
// run's rate and frame intervals, the median of each side and the ratio.
// --trace FILE records Chromium's performance trace of one more stretch of the game (as
// long as a measured one) for chrome://tracing or the DevTools performance panel.
// --passes plays one more stretch of the game with a wait for the GPU at every change of the
// framebuffer and at the frame's end, and prints per pass (framebuffer and viewport) the
// draw calls and the time the page spent issuing them and then waiting for the GPU: where
// a frame's time goes (the waits serialise the browser's pipeline, so the frame is slower
// than in the measured runs; the proportions are what to read).
// --draws does the same around every draw call and lists the costliest draws.
// --json FILE writes {"trivialFps", "gameFps", "ratio", "runs": [...], "loadAverage"}.
// Timed, not asserted: on a busy machine it measures the machine too (the load average
// is printed before and after).
import { createServer } from 'node:http';
import { loadavg } from 'node:os';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../serve.mjs';
import { browser, pageDir, report, tap, PHONE } from '../test/browser.mjs';

const USAGE = 'usage: framerate.mjs [--seconds N] [--warmup S] [--runs R] [--scale D] [--passes] [--draws] [--trace FILE] [--json FILE]';
const opt = { seconds: 10, warmup: 3, runs: 2, scale: 3, passes: false, draws: false, trace: null, json: null };
{
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; ++i) {
    const name = args[i].replace(/^--/, '');
    if (name === 'passes' || name === 'draws') {
      opt[name] = true;
      continue;
    }
    if (!(name in opt) || !args[i].startsWith('--') || i + 1 >= args.length) {
      console.error(`framerate: unknown option or missing value '${args[i]}' (${USAGE})`);
      process.exit(2);
    }
    const v = args[++i];
    if (name === 'trace' || name === 'json') opt[name] = v;
    else if (!(Number(v) > 0) || (name === 'runs' && !Number.isInteger(Number(v)))) {
      console.error(`framerate: --${name} wants a positive number, not '${v}' (${USAGE})`);
      process.exit(2);
    } else opt[name] = Number(v);
  }
}

// The phone: upright, three device pixels per CSS pixel.
const DEVICE = { ...PHONE, viewport: { width: 390, height: 844 }, deviceScaleFactor: opt.scale };

// Before any page script: every animation frame is noted (its time), so both pages are
// counted the same way; the counter's own callback does nothing else.
function countFrames() {
  window.benchFrames = [];
  const frame = window.requestAnimationFrame.bind(window);
  const note = (t) => { window.benchFrames.push(t); frame(note); };
  frame(note);
}

// Before the game's page script: its module gets the autoplay bot's argument.
function autoplay() {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => { if (m && typeof m === 'object' && !m.arguments) m.arguments = ['--autoplay']; module = m; },
  });
}

// Before the game's page script, for --passes: every WebGL 2 call that changes the
// framebuffer, and the end of each animation frame, waits for the GPU (a pixel read back); each
// stretch between is a pass, named by its place in the frame, its framebuffer (in the order
// first bound) and its viewport, with its draw calls, the time to issue them and the wait for the GPU after.
// With `byDraw` every draw call waits too, and is listed by its pass, its place in the pass,
// its program (by the order first used, and its samplers' names), and its index and
// instance counts.
function passes(byDraw) {
  const P = WebGL2RenderingContext.prototype;
  const fbos = new Map(), programs = new Map();
  let order = 0, gl = null, current = null, name = 'screen', viewport = '', draws = 0, start = 0, program = '';
  const pixel = new Uint8Array(4);
  const table = (window.benchPasses = { frames: 0, passes: {}, draws: {} });
  const wait = () => {
    // Chromium's finish() only flushes, and its GPU process records the draws and runs them
    // when something needs their pixels: a pixel read back from the screen's buffer runs
    // every command before it (the bound framebuffer may hold depth alone).
    bind.call(gl, gl.FRAMEBUFFER, null);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    bind.call(gl, gl.FRAMEBUFFER, current);
  };
  const close = () => {
    if (!gl) return;
    const issued = performance.now();
    wait();
    const done = performance.now();
    const key = `${++order}. ${name} ${viewport}`;
    const p = (table.passes[key] ??= { draws: 0, issueMs: 0, gpuMs: 0, count: 0 });
    p.draws += draws; p.issueMs += issued - start; p.gpuMs += done - issued; ++p.count;
    draws = 0;
    start = performance.now();
  };
  const bind = P.bindFramebuffer;
  P.bindFramebuffer = function (target, fb) {
    if (target !== this.READ_FRAMEBUFFER) {
      gl = this;
      close();
      if (fb && !fbos.has(fb)) fbos.set(fb, `fbo${fbos.size + 1}`);
      name = fb ? fbos.get(fb) : 'screen';
      current = fb;
    }
    return bind.call(this, target, fb);
  };
  const vp = P.viewport;
  P.viewport = function (x, y, w, h) { gl = this; viewport = `${w}x${h}`; return vp.call(this, x, y, w, h); };
  const use = P.useProgram;
  P.useProgram = function (prog) {
    if (prog && !programs.has(prog)) {
      const samplers = [];
      const n = this.getProgramParameter(prog, this.ACTIVE_UNIFORMS);
      for (let i = 0; i < n; ++i) {
        const u = this.getActiveUniform(prog, i);
        if (u && /SAMPLER/.test(Object.keys(WebGL2RenderingContext).find((k) => WebGL2RenderingContext[k] === u.type) ?? '')) samplers.push(u.name);
      }
      programs.set(prog, `program ${programs.size + 1}${samplers.length ? ` (${samplers.join(', ')})` : ''}`);
    }
    program = prog ? programs.get(prog) : '';
    return use.call(this, prog);
  };
  for (const f of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
    const base = P[f];
    const counted = f.startsWith('drawArrays') ? 2 : f === 'drawRangeElements' ? 3 : 1;
    P[f] = function (...a) {
      gl = this;
      ++draws;
      if (!byDraw) return base.apply(this, a);
      wait();
      const t0 = performance.now();
      const r = base.apply(this, a);
      wait();
      const key = `${order + 1}.${draws} ${program}, ${a[counted]} ${f.startsWith('drawArrays') ? 'vertices' : 'indices'}`;
      const d = (table.draws[key] ??= { ms: 0, count: 0, instances: 0 });
      d.ms += performance.now() - t0; ++d.count; d.instances += f.endsWith('Instanced') ? a[a.length - 1] : 1;
      return r;
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    start = performance.now();
    order = 0;
    cb(t);
    close();
    ++table.frames;
  });
}

// The trivial page: the game page's stage and canvas rules, the same cap on the pixel
// ratio, one triangle a frame. `?attrs=` carries the game's context attributes.
const TRIVIAL = `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover">
<title>One triangle</title>
<style>
  html, body { margin: 0; height: 100%; background: #16202c; overflow: hidden; }
  #stage { position: fixed; inset: 0; box-sizing: border-box; display: flex; align-items: center;
    justify-content: center; container-type: size;
    padding: env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left); }
  #canvas { display: block; height: 100%; width: 100%; width: min(100cqw, 75cqh); touch-action: none; }
</style></head>
<body><div id="stage"><canvas id="canvas"></canvas></div>
<script>
  var canvas = document.getElementById('canvas');
  var ratio = Math.min(window.devicePixelRatio || 1, 2);
  var box = canvas.getBoundingClientRect();
  canvas.width = Math.round(box.width * ratio);
  canvas.height = Math.round(box.height * ratio);
  var attrs = JSON.parse(new URLSearchParams(location.search).get('attrs') || '{}');
  var gl = canvas.getContext('webgl2', attrs);
  function shader(type, text) {
    var s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return s;
  }
  var program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nin vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision mediump float; out vec4 c; void main() { c = vec4(1.0, 0.83, 0.3, 1.0); }'));
  gl.bindAttribLocation(program, 0, 'p');
  gl.linkProgram(program);
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.6, -0.4, 0.6, -0.4, 0.0, 0.6]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.useProgram(program);
  window.trivialFrames = 0;
  function draw(t) {
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.clearColor(0.09, 0.13, 0.17, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    ++window.trivialFrames;
    requestAnimationFrame(draw);
  }
  requestAnimationFrame(draw);
</script></body></html>`;

const canvasFacts = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
  const gl = c.getContext('webgl2');
  const a = gl?.getContextAttributes() ?? {};
  return {
    w: c.width, h: c.height, cssW: r.width, cssH: r.height,
    attrs: { alpha: a.alpha, depth: a.depth, stencil: a.stencil, antialias: a.antialias,
      premultipliedAlpha: a.premultipliedAlpha, preserveDrawingBuffer: a.preserveDrawingBuffer },
    // The driver under WebGL (SwiftShader, Chromium's CPU rasteriser, with the tests' flags).
    renderer: gl ? gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info')?.UNMASKED_RENDERER_WEBGL ?? gl.RENDERER) : null,
  };
});

// Frames over the next `seconds`: the page's animation frames (and the intervals between
// them), and `own()`'s count when the page keeps one.
async function measure(page, seconds, own = null) {
  const start = await page.evaluate(() => ({ n: window.benchFrames.length, t: performance.now() }));
  const ownStart = own ? await own() : null;
  await page.waitForTimeout(seconds * 1000);
  const ownEnd = own ? await own() : null;
  const m = await page.evaluate((from) => {
    const f = window.benchFrames.slice(from.n);
    const now = performance.now();
    const gaps = [];
    for (let i = 1; i < f.length; ++i) gaps.push(f[i] - f[i - 1]);
    gaps.sort((a, b) => a - b);
    const at = (q) => (gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))] : NaN);
    return { frames: f.length, ms: now - from.t, p50: at(0.5), p95: at(0.95), worst: gaps.length ? gaps[gaps.length - 1] : NaN };
  }, start);
  const out = { fps: (1000 * m.frames) / m.ms, p50Ms: m.p50, p95Ms: m.p95, worstMs: m.worst };
  if (own) out.ownFps = (1000 * (ownEnd.frame - ownStart.frame)) / m.ms, out.ownStates = [ownStart.state, ownEnd.state];
  return out;
}

async function trivialRun(context, url, attrs) {
  const page = await context.newPage();
  await page.addInitScript(countFrames);
  try {
    await page.goto(`${url}?attrs=${encodeURIComponent(JSON.stringify(attrs))}`);
    await page.waitForFunction(() => window.trivialFrames > 0, null, { timeout: 30000 });
    const facts = await canvasFacts(page);
    await page.waitForTimeout(opt.warmup * 1000);
    return { page: 'trivial', ...(await measure(page, opt.seconds)), facts };
  } finally {
    await page.close();
  }
}

async function gameRun(context, url, { tracing = null, profile = false } = {}) {
  const page = await context.newPage();
  await page.addInitScript(countFrames);
  await page.addInitScript(autoplay);
  if (profile) await page.addInitScript(passes, profile === 'draws');
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.dustdashFirstFrameMs !== undefined, null, { timeout: 60000 })
      .catch((e) => { throw new Error(`${e.message}\npage log:\n${log.join('\n')}`); });
    const facts = await canvasFacts(page);
    // The tap that starts the run (and lets sound play); the bot plays from there.
    const cdp = await context.newCDPSession(page);
    await tap(page, cdp, facts.cssW / 2, facts.cssH * 0.66);
    const end = Date.now() + 15000;
    while ((await report(page)).state === 'WaitForInputGameState') {
      if (Date.now() > end) throw new Error(`the run did not start\npage log:\n${log.join('\n')}`);
      await page.waitForTimeout(200);
    }
    await page.waitForTimeout(opt.warmup * 1000);
    const own = async () => {
      const r = await report(page);
      return { frame: r.frame, state: r.state };
    };
    if (profile) {
      await page.evaluate(() => { window.benchPasses.frames = 0; window.benchPasses.passes = {}; window.benchPasses.draws = {}; });
      await page.waitForTimeout(opt.seconds * 1000);
      return page.evaluate(() => window.benchPasses);
    }
    const result = { page: 'game', ...(await measure(page, opt.seconds, own)), facts };
    if (tracing) {
      await cdp.send('Tracing.start', {
        transferMode: 'ReturnAsStream',
        traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'gpu', 'viz', 'cc', 'blink', 'toplevel'] },
      });
      await page.waitForTimeout(opt.seconds * 1000);
      const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      const { stream } = await done;
      let text = '';
      for (;;) {
        const chunk = await cdp.send('IO.read', { handle: stream });
        text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
        if (chunk.eof) break;
      }
      await cdp.send('IO.close', { handle: stream });
      writeFileSync(tracing, text);
      console.log(`trace of ${opt.seconds} s of the game written to ${tracing}`);
    }
    return result;
  } finally {
    await page.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const f1 = (x) => (Number.isFinite(x) ? x.toFixed(1) : '-');
const loads = () => loadavg().map((x) => x.toFixed(2)).join(' ');

if (!existsSync(join(pageDir, 'index.html'))) {
  console.error(`framerate: no page in ${pageDir}: build it first with ./run web`);
  process.exit(1);
}
const site = await serve(pageDir, { port: 0 });
const gameUrl = `http://127.0.0.1:${site.address().port}/`;
const trivialServer = createServer((req, res) => {
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' }).end(TRIVIAL);
});
await new Promise((done) => trivialServer.listen(0, '127.0.0.1', done));
const trivialUrl = `http://127.0.0.1:${trivialServer.address().port}/`;

const loadBefore = loads();
console.log(`load average before: ${loadBefore}`);
const context = await browser(DEVICE);
const runs = [];
try {
  for (let i = 0; i < opt.runs; ++i) {
    const game = await gameRun(context, gameUrl);
    runs.push(game);
    console.log(`game     run ${i + 1}: ${f1(game.fps)} fps (the game's own frames ${f1(game.ownFps)} a second, ` +
      `${game.ownStates.join(' -> ')}), frame interval median ${f1(game.p50Ms)} ms, p95 ${f1(game.p95Ms)} ms, worst ${f1(game.worstMs)} ms`);
    const trivial = await trivialRun(context, trivialUrl, game.facts.attrs);
    runs.push(trivial);
    console.log(`trivial  run ${i + 1}: ${f1(trivial.fps)} fps, frame interval median ${f1(trivial.p50Ms)} ms, ` +
      `p95 ${f1(trivial.p95Ms)} ms, worst ${f1(trivial.worstMs)} ms`);
  }
  if (opt.trace) await gameRun(context, gameUrl, { tracing: opt.trace });
  if (opt.passes) {
    const { frames, passes: table } = await gameRun(context, gameUrl, { profile: 'passes' });
    console.log(`the game's passes, a wait for the GPU after each (${frames} frames, per frame):`);
    const rows = Object.entries(table).sort((a, b) => parseInt(a[0]) - parseInt(b[0]));
    for (const [key, p] of rows)
      console.log(`  ${key.padEnd(24)} ${f1(p.count / frames).padStart(5)} times, ${f1(p.draws / frames).padStart(6)} draws, ` +
        `issued in ${(p.issueMs / frames).toFixed(2).padStart(7)} ms, GPU wait ${(p.gpuMs / frames).toFixed(2).padStart(7)} ms`);
  }
  if (opt.draws) {
    const { frames, draws } = await gameRun(context, gameUrl, { profile: 'draws' });
    console.log(`the game's draws that took longest, a wait for the GPU around each (${frames} frames; ms per frame):`);
    const all = Object.values(draws).reduce((n, d) => n + d.ms, 0);
    console.log(`  all draws: ${(all / frames).toFixed(2)} ms a frame`);
    const rows = Object.entries(draws).sort((a, b) => b[1].ms - a[1].ms).slice(0, 15);
    for (const [key, d] of rows)
      console.log(`  ${(d.ms / frames).toFixed(2).padStart(7)} ms  ${key}, ${f1(d.instances / d.count)} instances (in ${(100 * d.count / frames).toFixed(0)} % of frames)`);
  }
} finally {
  await context.close();
  site.close();
  trivialServer.close();
}
const loadAfter = loads();
const g = runs.find((r) => r.page === 'game').facts, t = runs.find((r) => r.page === 'trivial').facts;
console.log(`canvas: game ${g.w} x ${g.h} for ${g.cssW} x ${g.cssH} CSS px, trivial ${t.w} x ${t.h} for ${t.cssW} x ${t.cssH} CSS px; ` +
  `context ${JSON.stringify(g.attrs)}; renderer ${g.renderer}`);
if (g.w !== t.w || g.h !== t.h) console.log('warning: the two canvases differ in size: the comparison is not fair');
const trivialFps = median(runs.filter((r) => r.page === 'trivial').map((r) => r.fps));
const gameFps = median(runs.filter((r) => r.page === 'game').map((r) => r.fps));
const ratio = gameFps / trivialFps;
console.log(`trivial page ${f1(trivialFps)} fps, game ${f1(gameFps)} fps: ${(100 * ratio).toFixed(0)} % ` +
  `(median of ${opt.runs} runs of ${opt.seconds} s each; budget 80 %)`);
console.log(`load average after: ${loadAfter}`);
if (opt.json) {
  writeFileSync(opt.json, JSON.stringify({ trivialFps, gameFps, ratio, runs, loadAverage: { before: loadBefore, after: loadAfter } }, null, 2));
}
