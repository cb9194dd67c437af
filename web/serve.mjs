// A small static server for the web build: `./run web serve [port]`.
// Serves build/web (or the folder given with --root) to this machine and its local network,
// so a phone on the same network can open the printed address.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Starts serving `root`; resolves to the listening server.
export function serve(root, { port = 8080, host = '0.0.0.0' } = {}) {
  const base = resolve(root);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      res.writeHead(403).end('outside the page');
      return;
    }
    let size;
    try {
      const st = statSync(file);
      if (!st.isFile()) throw new Error('not a file');
      size = st.size;
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`not found: ${path}`);
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(file).pipe(res);
  });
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

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = fileURLToPath(new URL('../build/web', import.meta.url));
  let port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--root' && i + 1 < args.length) root = args[++i];
    else if (/^\d+$/.test(args[i]) && +args[i] < 65536) port = +args[i];
    else {
      console.error(`serve: unknown option '${args[i]}' (usage: serve.mjs [port] [--root folder])`);
      process.exit(2);
    }
  }
  try {
    statSync(join(root, 'index.html'));
  } catch {
    console.error(`serve: no page in ${root}: build it first with ./run web`);
    process.exit(1);
  }
  serve(root, { port }).then((server) => {
    const p = server.address().port;
    console.log(`Dustdash is served from ${root}`);
    console.log(`  on this machine:  http://localhost:${p}/`);
    for (const a of lanAddresses()) console.log(`  on a phone on the same network:  http://${a}:${p}/`);
    console.log('Stop with Ctrl+C.');
  }, (err) => {
    console.error(`serve: cannot listen on port ${port}: ${err.message}`);
    process.exit(1);
  });
}
