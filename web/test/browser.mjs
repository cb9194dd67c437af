// What the page's browser tests share: Debian's Chromium with a fresh profile, a phone
// held upright, opening the page until its first frame that takes touches, the game's
// report, and a finger through the browser's own touch events.
//
//   DUSTDASH_WEB_PAGE   the published page (default build/web/site)
//   DUSTDASH_CHROMIUM   the browser (default: chromium on PATH)
//   DUSTDASH_WEB_OUT    where screenshots go (default: <page>/../test-output)
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
export const pageDir = resolve(process.env.DUSTDASH_WEB_PAGE ?? join(here, '../../build/web/site'));
export const outDir = resolve(process.env.DUSTDASH_WEB_OUT ?? join(pageDir, '../test-output'));
mkdirSync(outDir, { recursive: true });

// A phone held upright.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

function findChromium() {
  if (process.env.DUSTDASH_CHROMIUM) return process.env.DUSTDASH_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH: install it (./run web test does) or set DUSTDASH_CHROMIUM');
}

const profiles = [];
process.on('exit', () => {
  for (const p of profiles) rmSync(p, { recursive: true, force: true });
});

// A browser with a new, empty profile; the profile (and so the page's storage and its
// service worker) lives until the tests end, so a second load in the same browser sees
// what the first one kept.
export async function browser(device = PHONE) {
  const profile = mkdtempSync(join(tmpdir(), 'dustdash-web-'));
  profiles.push(profile);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(profile, { executablePath: findChromium(), headless: true, args, ...device });
}

// Resolves once the page's game has drawn its first frame that takes touches.
export async function firstFrame(page, log = [], timeout = 30000) {
  await page.waitForFunction(() => window.dustdashFirstFrameMs !== undefined, null, { timeout })
    .catch((e) => { throw new Error(`${e.message}\npage log:\n${log.join('\n')}`); });
}

// Opens the page at `url` and waits for its first frame; the page's console goes to `log`.
export async function open(context, url, log = [], page = null) {
  page ??= context.pages()[0] ?? await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(url);
  await firstFrame(page, log);
  return page;
}

export const report = (page) => page.evaluate(() => JSON.parse(Module.ccall('dustdash_report_json', 'string')));

// The canvas's pixels and its size on the page (CSS pixels).
export const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
  return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, dpr: devicePixelRatio };
});

// One finger through the browser's own touch events, in CSS pixels of the page.
export async function touch(page, cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  await page.waitForTimeout(60);
}

// A tap: down and up at one place.
export async function tap(page, cdp, x, y) {
  await touch(page, cdp, 'touchStart', x, y);
  await touch(page, cdp, 'touchEnd', x, y);
}

// Waits until `predicate(report)` holds, polling the game's report.
export async function until(page, predicate, what, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await report(page);
    if (predicate(last)) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(last).slice(0, 600)}`);
    await page.waitForTimeout(200);
  }
}
