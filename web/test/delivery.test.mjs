// Publishing and serving without a browser: what web/publish.mjs writes (hashed names, the
// compressed forms, the page and its worker naming them, nothing rewritten that did not
// change) and how web/serve.mjs answers (the encoding asked for, caching, validators,
// refusals). Small made-up builds in a temporary folder.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { publish } from '../publish.mjs';
import { serve } from '../serve.mjs';

const work = mkdtempSync(join(tmpdir(), 'dustdash-delivery-'));
after(() => rmSync(work, { recursive: true, force: true }));

function fakeBuild(name, js) {
  const dir = join(work, name);
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'index.js'), js);
  writeFileSync(join(dir, 'index.wasm'), Buffer.alloc(40000, 7));
  writeFileSync(join(dir, 'index.data'), 'asset '.repeat(5000));
  return dir;
}

test('publishing names files by their content, stores their compressed forms and rewrites only what changed', () => {
  const site = join(work, 'site');
  const build = fakeBuild('build', 'var code = "first";'.repeat(200));
  const first = publish(build, site);
  const js = first.names['index.js'];
  assert.match(js, /^index\.[0-9a-f]{12}\.js$/);
  for (const name of [js, first.names['index.wasm'], first.names['index.data'], 'index.html', 'sw.js', 'manifest.webmanifest']) {
    const bytes = readFileSync(join(site, name));
    assert.deepEqual(brotliDecompressSync(readFileSync(join(site, `${name}.br`))), bytes, `${name}.br`);
    assert.deepEqual(gunzipSync(readFileSync(join(site, `${name}.gz`))), bytes, `${name}.gz`);
  }
  const html = readFileSync(join(site, 'index.html'), 'utf8');
  assert.ok(html.includes(js) && html.includes(first.names['index.wasm']), 'the page names the published files');
  assert.ok(!/\{\{/.test(html), 'every placeholder is filled');
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  assert.ok(worker.includes(`'${first.version}'`) && worker.includes(first.names['index.data']), worker.slice(0, 400));
  const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) statSync(join(site, icon.src));

  // The same build again: nothing is written, so every file keeps its time.
  const times = Object.fromEntries(readdirSync(site, { recursive: true }).map((f) => [f, statSync(join(site, f)).mtimeMs]));
  const again = publish(build, site);
  assert.equal(again.version, first.version);
  for (const [f, t] of Object.entries(times)) assert.equal(statSync(join(site, f)).mtimeMs, t, f);

  // New code: a new name, a new version, and the old file and its forms gone.
  const next = publish(fakeBuild('build2', 'var code = "second";'.repeat(200)), site);
  assert.notEqual(next.names['index.js'], js);
  assert.notEqual(next.version, first.version);
  assert.deepEqual(next.removed.sort(), [js, `${js}.br`, `${js}.gz`].sort());
  assert.equal(next.names['index.wasm'], first.names['index.wasm'], 'unchanged files keep their names');
});

// One request with raw headers (no client decompression); resolves to status, headers, body.
function get(port, path, headers = {}, method = 'GET') {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('the server sends the stored form the browser takes, caches hashed files for good and revalidates the rest', async () => {
  const site = join(work, 'served');
  const { names } = publish(fakeBuild('build3', 'var served = 1;'.repeat(300)), site);
  writeFileSync(join(site, '.secret'), 'not for the network');
  const server = await serve(site, { port: 0 });
  const port = server.address().port;
  try {
    const page = readFileSync(join(site, 'index.html'));
    const cases = [
      ['br, gzip', 'br', '.br'],
      ['gzip, deflate', 'gzip', '.gz'],
      ['br;q=0, gzip', 'gzip', '.gz'],
      ['identity', undefined, ''],
      [undefined, undefined, ''],
    ];
    for (const [accept, encoding, suffix] of cases) {
      const r = await get(port, '/', accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(r.status, 200, accept);
      assert.equal(r.headers['content-encoding'], encoding, accept);
      assert.deepEqual(r.body, readFileSync(join(site, `index.html${suffix}`)), accept);
      assert.equal(r.headers['cache-control'], 'no-cache');
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.ok(r.headers.etag && r.headers['last-modified'], JSON.stringify(r.headers));
    }
    assert.equal(gunzipSync((await get(port, '/index.html', { 'Accept-Encoding': 'gzip' })).body).toString(), page.toString());

    const code = await get(port, `/${names['index.js']}`, { 'Accept-Encoding': 'br' });
    assert.equal(code.headers['cache-control'], 'public, max-age=31536000, immutable');
    assert.equal(code.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.equal((await get(port, '/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');

    // Validators: the same bytes cost a few headers; other bytes are sent whole.
    const first = await get(port, '/', { 'Accept-Encoding': 'br' });
    const revalidations = [
      [{ 'If-None-Match': first.headers.etag }, 304],
      [{ 'If-None-Match': `W/${first.headers.etag}` }, 304],
      [{ 'If-None-Match': '"something-else"' }, 200],
      [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
      [{ 'If-Modified-Since': new Date(0).toUTCString() }, 200],
      [{ 'If-None-Match': '"something-else"', 'If-Modified-Since': first.headers['last-modified'] }, 200],
    ];
    for (const [headers, status] of revalidations) {
      const r = await get(port, '/', { 'Accept-Encoding': 'br', ...headers });
      assert.equal(r.status, status, JSON.stringify(headers));
      if (status === 304) assert.equal(r.body.length, 0);
    }
    // The gzip form has an ETag of its own.
    const gz = await get(port, '/', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(gz.status, 200);

    const head = await get(port, '/', { 'Accept-Encoding': 'br' }, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(Number(head.headers['content-length']), statSync(join(site, 'index.html.br')).size);

    const refusals = [['/.secret', 'GET', 403], ['/..%2fbuild3%2findex.js', 'GET', 403], ['/%2e%2e/build3/index.js', 'GET', 404], ['/nothing.js', 'GET', 404],
      ['/%zz', 'GET', 400], ['/', 'POST', 405], ['/', 'DELETE', 405]];
    for (const [path, method, status] of refusals) assert.equal((await get(port, path, {}, method)).status, status, `${method} ${path}`);

    const before = server.bytesSent();
    await get(port, '/', { 'Accept-Encoding': 'br' });
    assert.ok(server.bytesSent() - before >= statSync(join(site, 'index.html.br')).size, 'bytes sent are counted');
  } finally {
    server.close();
  }
});
