// The page as a phone's installed game, in headless Chromium: it stops at once when hidden
// and keeps its progress, draws again after its graphics are lost, arrives compressed and
// is kept for the next visit and for offline play, can be installed, asks to be turned
// upright, vibrates as its setting says and logs at each line's level. Prints the first
// interactive frame's times (loopback and a slow phone link) and leaves screenshots of the
// installed game in the test output folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../serve.mjs';
import { browser, firstFrame, open, outDir, pageDir, PHONE, report, tap, touch, until } from './browser.mjs';

let server, url;
before(async () => {
  server = await serve(pageDir, { port: 0 });
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server?.close());

// Before the page's own script: every audio context the page makes is listed, and the page
// can be sent away and brought back as a phone does it (hidden, no animation frames while
// away, then visible and frames again).
function instrument() {
  const Base = window.AudioContext;
  window.testAudio = [];
  if (Base) {
    window.AudioContext = function (options) {
      const c = new Base(options);
      window.testAudio.push(c);
      return c;
    };
    window.AudioContext.prototype = Base.prototype;
  }
  // Animation frames that come while the page is away wait for its return, as a hidden
  // page gets none (a frame asked for before it left included).
  const frame = window.requestAnimationFrame.bind(window);
  let away = false;
  const held = [];
  window.requestAnimationFrame = (cb) => frame((t) => (away ? held.push(cb) : cb(t)));
  window.testAway = (leave) => {
    const d = document;
    if (leave) {
      Object.defineProperty(d, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(d, 'hidden', { configurable: true, get: () => true });
      away = true;
      d.dispatchEvent(new Event('visibilitychange'));
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    } else {
      delete d.visibilityState;
      delete d.hidden;
      away = false;
      window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
      d.dispatchEvent(new Event('visibilitychange'));
      for (const cb of held.splice(0)) frame(cb);
    }
  };
  // The game's own drawing context, and a copy of what it drew in this animation frame
  // (taken after the game's frame, before the browser shows it).
  window.testGL = () => document.getElementById('canvas').getContext('webgl2');
  window.testPicture = () => document.getElementById('canvas').toDataURL('image/png');
  // How far two pictures differ: the share of pixels off by more than 24 in a channel.
  window.testDiffer = async (a, b) => {
    const load = (src) => new Promise((done) => { const i = new Image(); i.onload = () => done(i); i.src = src; });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    let off = 0, spread = 0, mean = 0;
    for (let i = 0; i < pa.length; i += 4) {
      if (Math.abs(pa[i] - pb[i]) > 24 || Math.abs(pa[i + 1] - pb[i + 1]) > 24 || Math.abs(pa[i + 2] - pb[i + 2]) > 24) ++off;
      mean += pa[i + 1];
    }
    mean /= pa.length / 4;
    for (let i = 0; i < pa.length; i += 4) spread += Math.abs(pa[i + 1] - mean);
    return { off: off / (pa.length / 4), spread: spread / (pa.length / 4), size: [ia.width, ia.height] };
  };
}

async function game(device = PHONE) {
  const context = await browser(device);
  await context.addInitScript(instrument);
  return context;
}

// Starts the run with a tap (also the gesture that lets sound play).
async function startRun(page) {
  const cdp = await page.context().newCDPSession(page);
  await tap(page, cdp, 195, 560);
  await until(page, (r) => r.state === 'CollectorGameState', 'the run to start', 10000);
  return cdp;
}

// The service worker has its copy of the game (or the test fails after 15 s).
const workerReady = (page) => page.evaluate(() => Promise.race([navigator.serviceWorker.ready,
  new Promise((_, fail) => setTimeout(() => fail(new Error('no service worker took the page')), 15000))]));
const saves = (page) => page.evaluate(() => Module.dustdashSaves ?? 0);
// (Polled on a timer: a page sent away gets no animation frames.)
const savedSince = (page, count) => page.waitForFunction((n) => (Module.dustdashSaves ?? 0) > n && !Module.dustdashSaving, count, { timeout: 10000, polling: 50 });

// Sends the page away as a phone does; resolves with how long its sound took to stop
// and the game's time when it left.
const sendAway = (page) => page.evaluate(() => new Promise((done) => {
  const sound = window.testAudio.find((c) => c.state === 'running');
  const before = JSON.parse(Module.ccall('dustdash_report_json', 'string'));
  const t0 = performance.now();
  window.testAway(true);
  const check = () => {
    if (sound.state !== 'running') done({ ms: performance.now() - t0, state: sound.state, time: before.time });
    else if (performance.now() - t0 > 2000) done({ ms: Infinity, state: sound.state, time: before.time });
    else setTimeout(check, 2);
  };
  sound.addEventListener('statechange', check);
  check();
}));
const soundRuns = (page) => page.waitForFunction(() => window.testAudio.some((c) => c.state === 'running'), null, { timeout: 5000 });

test('a hidden page stops its sound within 100 ms and its game at once, and goes on where it was', async () => {
  const context = await game();
  try {
    const page = await open(context, url);
    await startRun(page);
    await soundRuns(page);
    const away = await sendAway(page);
    assert.equal(away.state, 'suspended', JSON.stringify(away));
    assert.ok(away.ms < 100, `the sound stopped ${away.ms.toFixed(1)} ms after the page was hidden`);
    console.log(`hidden page: sound suspended ${away.ms.toFixed(1)} ms after visibilitychange`);

    await page.waitForTimeout(1500);
    const hidden = await report(page);
    assert.equal(hidden.time, away.time, 'no game time passes while the page is hidden');
    assert.equal(await page.evaluate(() => window.testAudio.every((c) => c.state !== 'running')), true);

    const wallBack = Date.now();
    await page.evaluate(() => window.testAway(false));
    const back = await until(page, (r) => r.time > hidden.time, 'the game to run again', 10000);
    const wall = (Date.now() - wallBack) / 1000;
    assert.equal(back.state, 'CollectorGameState', 'the run goes on');
    assert.ok(back.time - hidden.time <= wall + 0.05,
      `the time away is not played back: ${(back.time - hidden.time).toFixed(3)} s of game in ${wall.toFixed(3)} s`);
    await soundRuns(page);
  } finally {
    await context.close();
  }
});

test('a hidden page writes the progress, and the next visit finds it', async () => {
  const context = await game();
  const log = [];
  try {
    const page = await open(context, url, log);
    await startRun(page);
    await soundRuns(page);
    // Money that reached the record after its last save: the hidden page must write it.
    const money = await page.evaluate(() => Module.ccall('dustdash_test_credit_unsaved', 'number', ['number'], [25]));
    const savesBefore = await saves(page);
    await sendAway(page);
    await savedSince(page, savesBefore);
    await page.evaluate(() => window.testAway(false));
    await page.reload();
    await firstFrame(page, log);
    assert.equal((await report(page)).saved.money, money);
  } finally {
    await context.close();
  }
});

test('after its graphics are lost and given back the game draws again, the painted floor as it was', async () => {
  // A small screen at one pixel per point: software drawing keeps up with the run.
  const context = await game({ ...PHONE, viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
  const log = [];
  try {
    const page = await open(context, url, log);
    const cdp = await startRun(page);
    // The vacbot's phase, steered onto a floor until it has swept a few cells clean.
    await until(page, (r) => r.state === 'VacbotGameState', 'the vacbot', 150000);
    await touch(page, cdp, 'touchStart', 180, 450);
    for (let i = 1; i <= 8; ++i) await touch(page, cdp, 'touchMove', 180 - 10 * i, 450);
    await until(page, (r) => r.state === 'VacbotGameState' && r.cellsPaid >= 4, 'the vacbot to clean a floor', 30000);
    await touch(page, cdp, 'touchEnd', 0, 0);
    const result = await page.evaluate(() => new Promise((done, fail) => {
      const canvas = document.getElementById('canvas');
      const loss = window.testGL().getExtension('WEBGL_lose_context');
      if (!loss) { fail(new Error('no WEBGL_lose_context')); return; }
      const state = () => JSON.parse(Module.ccall('dustdash_report_json', 'string'));
      // Runs right after the game's own frame: the picture is that frame's.
      requestAnimationFrame(() => {
        const before = { picture: window.testPicture(), time: state().time };
        canvas.addEventListener('webglcontextlost', () => {
          setTimeout(() => { before.lostTime = state().time; loss.restoreContext(); }, 400);
        }, { once: true });
        canvas.addEventListener('webglcontextrestored', () => {
          // The page's own handler ran first: this is what the game drew on the way back.
          done({ before, after: { picture: window.testPicture(), time: state().time } });
        }, { once: true });
        // A page that does not ask for its graphics back never gets them.
        setTimeout(() => done({ before, after: null }), 10000);
        loss.loseContext();
      });
    }));
    assert.ok(result.after, 'the graphics came back');
    for (const [name, shot] of [['graphics-before-loss', result.before.picture], ['graphics-restored', result.after.picture]])
      writeFileSync(join(outDir, `${name}.png`), Buffer.from(shot.split(',')[1], 'base64'));
    assert.equal(result.before.lostTime, result.before.time, 'the game stands still without its graphics');
    const diff = await page.evaluate(([a, b]) => window.testDiffer(a, b), [result.before.picture, result.after.picture]);
    console.log(`graphics restored: ${(diff.off * 100).toFixed(2)}% of ${diff.size.join('x')} pixels differ from the frame before the loss`);
    assert.ok(diff.spread > 8, `the frame before the loss shows the game (spread ${diff.spread.toFixed(1)})`);
    // The same frame is drawn again, to the pixel; a floor whose paint was lost shows its
    // swept trail dirty again, about 2% of this picture.
    assert.ok(diff.off < 0.0025, `the restored frame is the one before the loss, painted floor included: ${(diff.off * 100).toFixed(2)}% differ`);

    // And it goes on drawing and playing.
    const then = await report(page);
    await until(page, (r) => r.frame >= then.frame + 3 && r.time > then.time, 'frames after the restore', 10000);
    const moving = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(window.testPicture()))));
    const after = await page.evaluate(([a, b]) => window.testDiffer(a, b), [moving, result.after.picture]);
    assert.ok(after.spread > 8, 'the frames after the restore show the game');
    await page.screenshot({ path: join(outDir, 'after-graphics-restored.png') });
    assert.ok(!log.some((l) => /^page error/.test(l)), log.join('\n'));
  } finally {
    await context.close();
  }
});

test('graphics the browser does not give back: the page says so and a tap reloads with the progress kept', async () => {
  const context = await game();
  await context.addInitScript(() => { window.dustdashGraphicsWaitMs = 300; });
  const log = [];
  try {
    const page = await open(context, url, log);
    const money = await page.evaluate(() => Module.ccall('dustdash_test_credit_unsaved', 'number', ['number'], [40]));
    const savesBefore = await saves(page);
    await page.evaluate(() => window.testGL().getExtension('WEBGL_lose_context').loseContext());
    await page.waitForSelector('#notice.shown', { timeout: 5000 });
    assert.match(await page.textContent('#notice'), /progress is saved/);
    await savedSince(page, savesBefore);
    await page.screenshot({ path: join(outDir, 'graphics-lost.png') });
    await Promise.all([page.waitForNavigation(), page.tap('#notice-button')]);
    await firstFrame(page, log);
    const fresh = await report(page);
    assert.equal(fresh.saved.money, money, 'nothing of the progress is lost');
    assert.equal(fresh.state, 'WaitForInputGameState');
  } finally {
    await context.close();
  }
});

test('the first visit receives the brotli forms, 1 MB at most; the next comes from the phone\'s copy and starts offline', async () => {
  const served = [];
  const own = await serve(pageDir, { port: 0, log: (r) => served.push(r) });
  const ownUrl = `http://127.0.0.1:${own.address().port}/`;
  const context = await game();
  const log = [];
  try {
    let page = await open(context, ownUrl, log);
    // Kept for the next visit once the service worker has taken its copy.
    await workerReady(page);
    const first = own.bytesSent();
    const bodies = served.filter((r) => r.status === 200).reduce((n, r) => n + r.bytes, 0);
    for (const r of served.filter((x) => x.status === 200 && /\.(js|wasm|data|html|webmanifest)$|\/$/.test(x.url))) {
      const file = join(pageDir, new URL(r.url, ownUrl).pathname.replace(/\/$/, '/index.html'));
      assert.equal(r.encoding, 'br', `${r.url} went out as brotli`);
      assert.equal(r.bytes, statSync(`${file}.br`).size, `${r.url}: the stored brotli form`);
    }
    const sizes = served.map((r) => `${r.url} ${r.status} ${r.encoding ?? '-'} ${r.bytes}`).join('\n  ');
    console.log(`first visit: ${first} bytes over the wire (${bodies} in bodies):\n  ${sizes}`);
    assert.ok(first <= 1024 * 1024, `the first visit took ${first} bytes`);
    await page.close();

    served.length = 0;
    const before = own.bytesSent();
    page = await open(context, ownUrl, log, await context.newPage());
    await page.waitForTimeout(1000);  // the browser's check of the service worker
    const second = own.bytesSent() - before;
    console.log(`second visit: ${second} bytes over the wire (${served.map((r) => `${r.url} ${r.status}`).join(', ')})`);
    assert.ok(second < 10 * 1024, `the second visit took ${second} bytes`);

    // The server gone: the game still starts.
    await new Promise((done) => { own.close(done); own.closeAllConnections(); });
    await page.reload();
    await firstFrame(page, log);
    assert.equal((await report(page)).state, 'WaitForInputGameState');
    assert.ok(!log.some((l) => /^page error/.test(l)), log.join('\n'));
  } finally {
    await context.close();
    own.close();
  }
});

test('the manifest is found and valid, with its icons, and the game can be installed', async () => {
  const context = await game({ ...PHONE, deviceScaleFactor: 3 });
  try {
    const page = await open(context, url);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.match(manifest.url, /\/manifest\.webmanifest$/);
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'portrait');
    assert.equal(new URL(data.start_url, manifest.url).href, url);
    const sizes = new Set();
    for (const icon of data.icons) {
      const response = await page.request.get(new URL(icon.src, manifest.url).href);
      assert.equal(response.status(), 200, icon.src);
      assert.equal(response.headers()['content-type'], 'image/png', icon.src);
      const png = await response.body();
      const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
      assert.equal(`${w}x${h}`, icon.sizes, `${icon.src} is as large as it says`);
      sizes.add(`${icon.sizes} ${icon.purpose}`);
    }
    assert.ok(sizes.has('192x192 any') && sizes.has('512x512 any') && sizes.has('512x512 maskable'), [...sizes].join(', '));
    await workerReady(page);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);

    // Installed and opened as the phone's app, in its own window (a desktop browser
    // without a window system opens installed apps in a tab unless told otherwise);
    // screenshots of the game as it opens and on the run.
    await cdp.send('PWA.install', { manifestId: url });
    await cdp.send('PWA.changeAppUserSettings', { manifestId: url, displayMode: 'standalone' });
    const opened = context.waitForEvent('page', { timeout: 15000 });
    const { targetId } = await cdp.send('PWA.launch', { manifestId: url });
    assert.ok(targetId);
    const app = await opened;
    await firstFrame(app);
    const mode = await app.evaluate(() => ['fullscreen', 'standalone', 'minimal-ui', 'browser']
      .find((m) => matchMedia(`(display-mode: ${m})`).matches));
    assert.ok(mode === 'fullscreen' || mode === 'standalone', `the installed game opens as an app, not in a tab: ${mode}`);
    await app.waitForTimeout(300);
    await app.screenshot({ path: join(outDir, 'installed-start.png') });
    await startRun(app);
    await app.waitForTimeout(2500);
    await app.screenshot({ path: join(outDir, 'installed-run.png') });
  } finally {
    await context.close();
  }
});

test('a phone turned sideways is asked to turn back, and the game waits', async () => {
  const context = await game();
  try {
    const page = await open(context, url);
    await startRun(page);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForSelector('#turn', { state: 'visible', timeout: 5000 });
    const sideways = await report(page);
    await page.waitForTimeout(600);
    assert.equal((await report(page)).time, sideways.time, 'no game time passes sideways');
    await page.screenshot({ path: join(outDir, 'sideways.png') });
    await page.setViewportSize(PHONE.viewport);
    await page.waitForSelector('#turn', { state: 'hidden', timeout: 5000 });
    await until(page, (r) => r.time > sideways.time, 'the run to go on upright again', 10000);
  } finally {
    await context.close();
  }
});

// The clip a battery picked up on the run plays (the report counts each start).
const PICKUP = 'Battery';

test('the phone vibrates as the game\'s vibration switch says', async () => {
  const context = await game();
  await context.addInitScript(() => {
    window.testBuzz = [];
    navigator.vibrate = (pattern) => { window.testBuzz.push(pattern); return true; };
  });
  try {
    const page = await open(context, url);
    const cdp = await startRun(page);
    // Batteries picked up on the run each give a light pulse.
    await until(page, (r) => r.carriedBatteries >= 2, 'batteries on the run', 30000);
    const on = await page.evaluate(() => window.testBuzz.slice());
    assert.ok(on.length >= 1 && on.every((p) => typeof p === 'number' && p > 0 && p <= 200), JSON.stringify(on));

    // The HUD is laid out on a 540-wide screen, scaled to the canvas's width: the settings
    // button sits at the top left, its panel (the vibration switch, OK) in the middle.
    const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    const k = box.width / 540;
    const top = (x, y) => [box.x + x * k, box.y + y * k];
    const middle = (x, y) => [box.x + x * k, box.y + box.height / 2 + (y - 480) * k];
    await tap(page, cdp, ...top(55, 65));
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(outDir, 'settings-panel.png') });
    await tap(page, cdp, ...middle(380, 520));
    await tap(page, cdp, ...middle(270, 600));
    await page.waitForTimeout(200);
    const count = await page.evaluate(() => window.testBuzz.length);
    const picked = (r) => r.sounds[PICKUP] ?? 0;
    const off = await report(page);
    await until(page, (r) => picked(r) >= picked(off) + 2, 'more batteries after the switch', 30000);
    assert.equal(await page.evaluate(() => window.testBuzz.length), count, 'no vibration once it is switched off');
  } finally {
    await context.close();
  }
});

test('engine log lines reach the console at their own level', async () => {
  const context = await game();
  const lines = [];
  try {
    const page = context.pages()[0];
    page.on('console', (m) => lines.push([m.type(), m.text()]));
    await open(context, url, [], page);
    const type = (re) => lines.find(([, text]) => re.test(text))?.[0];
    assert.equal(type(/^Audio: /), 'info', JSON.stringify(lines));
    assert.equal(type(/^Attribution: started without an app token/), 'warning', JSON.stringify(lines));
    assert.equal(type(/^No MediationSDK Key/), 'error', JSON.stringify(lines));
  } finally {
    await context.close();
  }
});

test('first interactive frame on loopback and over a slow phone link (printed)', async () => {
  const runs = [
    ['loopback', null, 1],
    ['9 Mb/s, 170 ms', { latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 }, 1],
    ['9 Mb/s, 170 ms, CPU 4x slower', { latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 }, 4],
  ];
  const lines = [];
  for (const [name, link, cpu] of runs) {
    const context = await game();
    try {
      const page = context.pages()[0];
      const cdp = await context.newCDPSession(page);
      if (link) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...link });
      if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
      await open(context, url, [], page);
      const firstVisit = await page.evaluate(() => window.dustdashFirstFrameMs);
      await workerReady(page);
      await page.waitForTimeout(500);
      await page.reload();
      await firstFrame(page);
      const again = await page.evaluate(() => window.dustdashFirstFrameMs);
      lines.push(`  ${name}: first visit ${firstVisit.toFixed(0)} ms, next visit ${again.toFixed(0)} ms`);
    } finally {
      await context.close();
    }
  }
  console.log(`first interactive frame (after opening the page):\n${lines.join('\n')}`);
});
