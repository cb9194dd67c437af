// The web build's server: `./run web serve [port] [--lan] [--cert file --key file]`.
// Serves the published page (build/web/site, made by web/publish.mjs) as a production server
// would: each file in the pre-compressed form the browser accepts (brotli, then gzip, then
// as it is), files with a content hash in their name cached for a year, everything else
// (the page, its service worker, its manifest) revalidated on each visit through ETag and
// Last-Modified. It listens on this machine only unless told to open to the local network.
import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { createHash } from 'node:crypto';
import { openSync, closeSync, readFileSync, readSync, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};
// A file whose name carries its content's hash (index.3f2a9c41d0.wasm) never changes.
const HASHED = /\.[0-9a-f]{10,}\.[a-z0-9]+$/;
const IMMUTABLE = 'public, max-age=31536000, immutable';
const REVALIDATE = 'no-cache';
// The forms a file may be stored in beside it, best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings the request accepts ("br;q=0" refuses brotli).
function accepted(header) {
  const out = new Set();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// The stored file for `path` in the best encoding the request takes, with its size, time
// and a strong ETag of those bytes (computed once per file version).
const tags = new Map();
function representation(file, acceptEncoding) {
  const takes = accepted(acceptEncoding);
  for (const [name, suffix] of ENCODINGS) {
    if (!takes.has(name) && !takes.has('*')) continue;
    const st = statOrNull(file + suffix);
    if (st) return { path: file + suffix, encoding: name, st };
  }
  const st = statOrNull(file);
  return st ? { path: file, encoding: null, st } : null;
}
function statOrNull(path) {
  try {
    const st = statSync(path);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}
function etagOf(rep) {
  const key = `${rep.path}\0${rep.st.size}\0${rep.st.mtimeMs}`;
  let tag = tags.get(key);
  if (!tag) {
    tag = `"${createHash('sha256').update(readFileSync(rep.path)).digest('base64url').slice(0, 22)}"`;
    tags.set(key, tag);
  }
  return tag;
}
// If-None-Match wins over If-Modified-Since (as HTTP says).
function notModified(req, etag, mtime) {
  const inm = req.headers['if-none-match'];
  if (inm !== undefined) return inm.split(',').some((t) => t.trim().replace(/^W\//, '') === etag || t.trim() === '*');
  const ims = Date.parse(req.headers['if-modified-since'] ?? '');
  return !Number.isNaN(ims) && Math.floor(mtime / 1000) * 1000 <= ims;
}

// Starts serving `root`; resolves to the listening server. `host` is where it listens
// (loopback unless asked); `tls` ({ cert, key }, PEM) serves https; `log` gets each
// request's { method, url, status, encoding, bytes (of the body), note, ms }.
// `server.bytesSent()` counts every byte written to the network so far (headers
// included), for the page's tests.
export function serve(root, { port = 8080, host = '127.0.0.1', tls = null, log = null } = {}) {
  const base = resolve(root);
  const handler = (req, res) => {
    const started = Date.now();
    const done = (status, { encoding = null, bytes = 0, note = '' } = {}) =>
      log?.({ method: req.method, url: req.url, status, encoding, bytes, note, ms: Date.now() - started });
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('only GET and HEAD');
      done(405);
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad address');
      done(400);
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(base, path));
    // Nothing outside the page, and none of the build's own dot files.
    if ((file !== base && !file.startsWith(base + sep)) || /(^|[/\\])\./.test(file.slice(base.length))) {
      res.writeHead(403, { 'Content-Type': 'text/plain' }).end('not part of the page');
      done(403);
      return;
    }
    const rep = statOrNull(file) && representation(file, req.headers['accept-encoding']);
    if (!rep) {
      res.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': REVALIDATE }).end(`not found: ${path}`);
      done(404);
      return;
    }
    const etag = etagOf(rep);
    const headers = {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? IMMUTABLE : REVALIDATE,
      ETag: etag,
      'Last-Modified': new Date(rep.st.mtimeMs).toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (rep.encoding) headers['Content-Encoding'] = rep.encoding;
    if (notModified(req, etag, rep.st.mtimeMs)) {
      delete headers['Content-Type'];
      res.writeHead(304, headers).end();
      done(304);
      return;
    }
    headers['Content-Length'] = rep.st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      done(200, { encoding: rep.encoding, note: 'head' });
      return;
    }
    // The whole file at once: the page's files are small, and a file replaced by the next
    // build while it is being sent must not go out half old, half new.
    let body;
    try {
      const fd = openSync(rep.path, 'r');
      try {
        body = Buffer.alloc(rep.st.size);
        let at = 0;
        while (at < body.length) {
          const n = readSync(fd, body, at, body.length - at, at);
          if (n === 0) break;
          at += n;
        }
        body = body.subarray(0, at);
      } finally {
        closeSync(fd);
      }
    } catch (e) {
      res.destroy(e);
      done(500, { note: e.message });
      return;
    }
    res.end(body);
    done(200, { encoding: rep.encoding, bytes: body.length });
  };
  const server = tls ? createHttpsServer({ cert: tls.cert, key: tls.key }, handler) : createHttpServer(handler);
  let closedBytes = 0;
  const open = new Set();
  server.on(tls ? 'secureConnection' : 'connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      open.delete(socket);
    });
  });
  server.bytesSent = () => closedBytes + [...open].reduce((n, s) => n + s.bytesWritten, 0);
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

// The addresses a phone on the same network can use.
export function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list ?? []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

const USAGE = 'usage: serve.mjs [port] [--lan] [--cert file --key file] [--root folder] [--quiet]';

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = fileURLToPath(new URL('../build/web/site', import.meta.url));
  let port = 8080, lan = false, cert = null, key = null, quiet = false;
  const value = (i) => {
    if (i + 1 >= args.length) {
      console.error(`serve: ${args[i]} needs a value (${USAGE})`);
      process.exit(2);
    }
    return args[i + 1];
  };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root') root = value(i++);
    else if (args[i] === '--lan') lan = true;
    else if (args[i] === '--cert') cert = value(i++);
    else if (args[i] === '--key') key = value(i++);
    else if (args[i] === '--quiet') quiet = true;
    else if (/^\d+$/.test(args[i]) && +args[i] < 65536) port = +args[i];
    else {
      console.error(`serve: unknown option '${args[i]}' (${USAGE})`);
      process.exit(2);
    }
  }
  if (!!cert !== !!key) {
    console.error('serve: --cert and --key go together (the certificate and its private key, PEM)');
    process.exit(2);
  }
  let tls = null;
  if (cert) {
    try {
      tls = { cert: readFileSync(cert), key: readFileSync(key) };
    } catch (e) {
      console.error(`serve: cannot read the certificate or key: ${e.message}`);
      process.exit(2);
    }
  }
  if (!statOrNull(join(root, 'index.html'))) {
    console.error(`serve: no page in ${root}: build it first with ./run web`);
    process.exit(1);
  }
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  const scheme = tls ? 'https' : 'http';
  const line = (r) => console.log(`${r.method} ${r.url} ${r.status}${r.encoding ? ` ${r.encoding}` : ''}` +
    `${r.bytes ? ` ${r.bytes} B` : ''}${r.note ? ` (${r.note})` : ''} ${r.ms} ms`);
  serve(root, { port, host, tls, log: quiet ? null : line }).then((server) => {
    const p = server.address().port;
    console.log(`Dustdash is served from ${root}`);
    console.log(`  listening on ${host}:${p}${lan ? ' (every network interface)' : ' (this machine only; --lan opens it to the local network)'}`);
    console.log(`  on this machine:  ${scheme}://localhost:${p}/`);
    if (lan) {
      for (const a of lanAddresses()) console.log(`  on a phone on the same network:  ${scheme}://${a}:${p}/`);
      if (!tls)
        console.log('  (over plain http from another device the game plays, but browsers install it and keep it offline only over https: see --cert)');
    }
    console.log('Stop with Ctrl+C.');
  }, (err) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}
