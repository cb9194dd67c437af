// The web page's pictures with batching on and off: the game at fixed moments of levels the
// autoplay bot plays, drawn once as the game draws (instances, merged batches) and once with
// every object in a draw of its own (`--no-batching`), compared pixel by pixel. They should
// be the same: batching changes how the GPU is asked, not what it draws.
//
//   node web/bench/pictures.mjs [--levels 0,3,7] [--frames 600,1500] [--out DIR] [--allow P]
//
// Each picture is a fresh browser profile (a new player) at 390 x 844 CSS pixels, two device
// pixels per CSS pixel, the page started with `--fixed-dt 1/60 --autoplay --level L --frames
// N`: the game stands still after frame N with it on the page, and the canvas is taken then.
// Pairs are compared with the desktop build's `dustdash_imagediff` (build/release, or
// $DUSTDASH_IMAGEDIFF), every channel difference counted; exits 1 when a pair has more than P
// percent of its pixels off (0.01: the browser's software GPU may round a triangle's edge
// pixel differently when its matrix comes per instance).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from '../serve.mjs';
import { browser, pageDir, report, PHONE } from '../test/browser.mjs';

const opt = { levels: '0,3,7', frames: '600,1500', out: join(pageDir, '../pictures'), allow: '0.01' };
{
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in opt) || !args[i].startsWith('--') || i + 1 >= args.length) {
      console.error(`pictures: unknown option or missing value '${args[i]}' ` +
        '(usage: pictures.mjs [--levels 0,3,7] [--frames 600,1500] [--out DIR] [--allow P])');
      process.exit(2);
    }
    opt[name] = args[i + 1];
  }
}
const imagediff = resolve(process.env.DUSTDASH_IMAGEDIFF ?? join(pageDir, '../../release/dustdash_imagediff'));
if (!existsSync(join(pageDir, 'index.html')) || !existsSync(imagediff)) {
  console.error(`pictures: needs the page (./run web) and ${imagediff} (the release build)`);
  process.exit(2);
}
mkdirSync(opt.out, { recursive: true });

// Before the page's script: the module gets the run's arguments.
function withArguments(argv) {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => { if (m && typeof m === 'object') m.arguments = argv; module = m; },
  });
}

async function picture(url, level, frames, extra, file) {
  const context = await browser(PHONE);
  try {
    const page = context.pages()[0] ?? await context.newPage();
    await page.addInitScript(withArguments, ['--fixed-dt', '0.016666666666666666', '--autoplay',
      '--level', String(level), '--frames', String(frames), ...extra]);
    await page.goto(url);
    const end = Date.now() + 240000;
    for (;;) {
      const ready = await page.evaluate(() => Boolean(window.dustdashFirstFrameMs));
      const r = ready ? await report(page) : null;
      if (r && r.frame >= frames) break;
      if (Date.now() > end) throw new Error(`level ${level}: frame ${frames} not reached`);
      await page.waitForTimeout(250);
    }
    await page.waitForTimeout(300);
    await page.locator('#canvas').screenshot({ path: file });
  } finally {
    await context.close();
  }
}

const site = await serve(pageDir, { port: 0 });
const url = `http://127.0.0.1:${site.address().port}/`;
let differ = 0;
try {
  for (const level of opt.levels.split(',').map(Number))
    for (const frames of opt.frames.split(',').map(Number)) {
      const name = `level${level + 1}-frame${frames}`;
      const batched = join(opt.out, `${name}.png`), single = join(opt.out, `${name}-single.png`);
      await picture(url, level, frames, [], batched);
      await picture(url, level, frames, ['--no-batching'], single);
      try {
        const out = execFileSync(imagediff, [batched, single, '--tolerance', '0', '--allow', opt.allow], { encoding: 'utf8' });
        console.log(`${name.padEnd(22)} ${out.trim()}`);
      } catch (e) {
        ++differ;
        console.log(`${name.padEnd(22)} DIFFERS: ${(e.stdout ?? e.message).trim()}`);
      }
    }
} finally {
  site.close();
}
process.exit(differ ? 1 : 0);
