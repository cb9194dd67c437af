// The web build in headless Chromium, through the real page: it starts, a scripted finger
// (press, drag) starts the run, the saved record survives a reload, and a browser without
// WebGL 2 gets the page's message. Needs `./run web` first (`./run web test` does both);
// the settings are in browser.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { serve } from '../serve.mjs';
import { browser, canvasSize, open as openAt, outDir, pageDir, report, touch } from './browser.mjs';

let server, url;

before(async () => {
  server = await serve(pageDir, { port: 0, host: '127.0.0.1' });
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server?.close());

const open = (context, log = []) => openAt(context, url, log);

test('a scripted finger starts and steers the run on the page', async () => {
  const context = await browser();
  const log = [];
  try {
    const page = await open(context, log);
    // Printed, not asserted: the time from opening the page to the first frame that takes
    // touches, over a first load and two reloads (the browser's cache warm, the storage empty).
    const times = [await page.evaluate(() => window.dustdashFirstFrameMs)];
    for (let i = 0; i < 2; ++i) {
      await page.reload();
      await page.waitForFunction(() => window.dustdashFirstFrameMs !== undefined, null, { timeout: 30000 });
      times.push(await page.evaluate(() => window.dustdashFirstFrameMs));
    }
    const median = [...times].sort((a, b) => a - b)[1];
    console.log(`first interactive frame: ${times.map((t) => t.toFixed(0)).join(', ')} ms after opening the page (median ${median.toFixed(0)} ms)`);

    // The canvas fills the upright window at the device's pixel ratio.
    const size = await canvasSize(page);
    assert.equal(size.dpr, 2);
    assert.equal(size.w, Math.round(size.cssW * 2), JSON.stringify(size));
    assert.equal(size.h, Math.round(size.cssH * 2), JSON.stringify(size));
    assert.ok(size.cssH > size.cssW, 'the game stands upright');

    const waiting = await report(page);
    assert.equal(waiting.state, 'WaitForInputGameState', JSON.stringify(waiting));

    const cdp = await context.newCDPSession(page);
    const x0 = size.cssW / 2, y0 = size.cssH * 0.7;
    await touch(page, cdp, 'touchStart', x0, y0);
    for (let i = 1; i <= 6; ++i) await touch(page, cdp, 'touchMove', x0 + 8 * i, y0 - 4 * i);
    await page.waitForTimeout(1000);
    const running = await report(page);
    await touch(page, cdp, 'touchEnd', 0, 0);
    await page.screenshot({ path: join(outDir, 'touch-run.png') });

    assert.equal(running.state, 'CollectorGameState', JSON.stringify(running));
    assert.equal(running.activePlayer.state, 'MovePlayerState', JSON.stringify(running));
    const [x, , z] = running.activePlayer.position;
    const [wx, , wz] = waiting.collector.position;
    assert.ok(z > wz + 0.5, `the collector runs forward: ${wz} -> ${z}`);
    assert.ok(x > wx + 0.1, `the drag to the right steers it right: ${wx} -> ${x}`);
    // Nothing thrown on the page, no asset the game could not load.
    assert.ok(!log.some((l) => /^page error|Can't load|Failed to load/.test(l)), log.join('\n'));
  } finally {
    await context.close();
  }
});

test('on a desktop the mouse acts as a finger, and the canvas follows the window', async () => {
  const context = await browser({ viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false });
  try {
    const page = await open(context);
    const wide = await canvasSize(page);
    // A landscape window shows the upright game in a column, not stretched.
    assert.ok(wide.cssW <= wide.cssH * 0.75 + 1, JSON.stringify(wide));
    assert.equal(wide.w, Math.round(wide.cssW), JSON.stringify(wide));

    const x0 = 500, y0 = 450;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    for (let i = 1; i <= 6; ++i) { await page.mouse.move(x0 + 6 * i, y0); await page.waitForTimeout(60); }
    await page.waitForTimeout(800);
    const running = await report(page);
    await page.mouse.up();
    assert.equal(running.state, 'CollectorGameState', JSON.stringify(running));
    assert.ok(running.collector.position[0] > 0.1, JSON.stringify(running.collector));

    // Turned upright (a phone rotated): the canvas takes the new size, the game draws at it.
    await page.setViewportSize({ width: 400, height: 800 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 400, null, { timeout: 5000 })
      .catch(async () => { throw new Error(`canvas not resized: ${JSON.stringify(await canvasSize(page))}`); });
    const upright = await canvasSize(page);
    assert.equal(upright.h, Math.round(upright.cssH), JSON.stringify(upright));
    await page.waitForTimeout(300);
    const after = await report(page);
    assert.ok(after.frame > running.frame, 'the game goes on drawing after the resize');
  } finally {
    await context.close();
  }
});

test('a reload after a finished level goes on at the next level', async () => {
  const context = await browser();
  try {
    let page = await open(context);
    const fresh = await report(page);
    assert.equal(fresh.saved.level, 0, JSON.stringify(fresh));
    assert.equal(await page.evaluate(() => Module.ccall('dustdash_test_save_next_level', 'number')), 1);
    // The save is whole in the page's storage once its copy has finished.
    await page.waitForFunction(() => Module.dustdashSaves >= 1 && !Module.dustdashSaving, null, { timeout: 10000 });

    await page.reload();
    await page.waitForFunction(() => window.dustdashFirstFrameMs !== undefined, null, { timeout: 30000 });
    const again = await report(page);
    assert.equal(again.saved.level, 1, JSON.stringify(again));
    assert.equal(again.model.levelIndex, 1, JSON.stringify(again));
    await page.screenshot({ path: join(outDir, 'after-reload.png') });
  } finally {
    await context.close();
  }
});

test('without WebGL 2 the page says so and downloads nothing more', async () => {
  const context = await browser();
  try {
    const page = context.pages()[0] ?? await context.newPage();
    await page.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    const requested = [];
    page.on('request', (r) => requested.push(new URL(r.url()).pathname));
    await page.goto(url);
    await page.waitForTimeout(500);
    const message = await page.textContent('#message');
    assert.match(message, /needs WebGL 2/);
    assert.ok(!requested.some((p) => /\/index\.[0-9a-f]+\.(js|wasm|data)$/.test(p)), requested.join(', '));
  } finally {
    await context.close();
  }
});
