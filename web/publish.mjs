// Makes the page a phone downloads once and then keeps: the build's files under names that
// carry a hash of their content, each beside its brotli (.br) and gzip (.gz) forms, the
// page, its web app manifest and its service worker that name them. Run by the web build
// after each link (cmake/Web.cmake):
//
//   node web/publish.mjs <build folder> <site folder>
//
// The build folder holds emscripten's index.js, index.wasm and index.data; the page's own
// sources are beside this script (shell.html, sw.js, manifest.webmanifest, icons/).
// Only what changed is written: a file already published under its hash is left alone
// (compressing the data at brotli's best takes seconds), and the page keeps its time, and
// so its Last-Modified, while its bytes stay the same. Files of earlier builds go.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

// Writes `bytes` to `path` unless it holds them already (a temporary file and a rename, so
// a server never sends half a file). True when written.
function put(path, bytes) {
  if (existsSync(path) && readFileSync(path).equals(bytes)) return false;
  mkdirSync(dirname(path), { recursive: true });
  const temp = `${path}.partial`;
  writeFileSync(temp, bytes);
  renameSync(temp, path);
  return true;
}

const TEXT = /\.(html|js|json|webmanifest|txt)$/;
// The compressed forms beside `path`, kept only where they are smaller (PNGs are not).
function compressed(path, bytes) {
  const out = [];
  const br = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_MODE]: TEXT.test(path) ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  const gz = gzipSync(bytes, { level: 9 });
  for (const [suffix, form] of [['.br', br], ['.gz', gz]])
    if (form.length < bytes.length) out.push([path + suffix, form]);
  return out;
}

function hashed(name, bytes) {
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
}

// Replaces each {{name}} of `text` by its value in `names`; an unknown name is an error
// (the page would ask for a file that is not there).
function fill(text, names, label) {
  return text.replace(/\{\{([^}]+)\}\}/g, (_, key) => {
    if (!(key in names)) throw new Error(`${label}: {{${key}}} names no published file`);
    return names[key];
  });
}

export function publish(buildDir, siteDir) {
  const site = resolve(siteDir);
  mkdirSync(site, { recursive: true });
  const keep = new Set();
  const names = {};  // source name -> published name
  const publishHashed = (source, name) => {
    const bytes = readFileSync(source);
    const published = hashed(name, bytes);
    names[name] = published;
    const path = join(site, published);
    keep.add(path);
    // The same name means the same bytes: a file there with both its forms is this one.
    if (!(existsSync(path) && existsSync(`${path}.br`) && existsSync(`${path}.gz`))) {
      put(path, bytes);
      for (const [p, form] of compressed(path, bytes)) put(p, form);
    }
    for (const suffix of ['.br', '.gz']) if (existsSync(path + suffix)) keep.add(path + suffix);
    return bytes;
  };

  for (const name of ['index.js', 'index.wasm', 'index.data']) {
    const source = join(buildDir, name);
    if (!existsSync(source)) throw new Error(`no ${source}: link the page first`);
    publishHashed(source, name);
  }
  for (const icon of readdirSync(join(here, 'icons')).filter((f) => f.endsWith('.png')).sort())
    publishHashed(join(here, 'icons', icon), `icons/${icon}`);

  // The manifest, its icons under their published names.
  const manifest = JSON.parse(readFileSync(join(here, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons ?? []) {
    if (!(icon.src in names)) throw new Error(`manifest.webmanifest: icon ${icon.src} is not in web/icons`);
    icon.src = names[icon.src];
  }
  const pageFiles = { ...names, 'manifest.webmanifest': 'manifest.webmanifest' };
  // What the game needs to start without a network, for the service worker to keep (the
  // other icons are the installer's, fetched when the game is installed); its version
  // changes with any published file.
  const precache = ['./', 'manifest.webmanifest', names['index.js'], names['index.wasm'], names['index.data'],
    names['icons/icon-192.png']];
  const html = fill(readFileSync(join(here, 'shell.html'), 'utf8'),
    { ...pageFiles, files: JSON.stringify(names) }, 'shell.html');
  const manifestText = `${JSON.stringify(manifest, null, 2)}\n`;
  const version = createHash('sha256').update(html).update(manifestText).update(Object.values(names).join('\n'))
    .digest('hex').slice(0, 12);
  const worker = fill(readFileSync(join(here, 'sw.js'), 'utf8'),
    { version, precache: JSON.stringify(precache) }, 'sw.js');

  for (const [name, text] of [['index.html', html], ['manifest.webmanifest', manifestText], ['sw.js', worker]]) {
    const path = join(site, name);
    const bytes = Buffer.from(text);
    keep.add(path);
    if (put(path, bytes) || !existsSync(`${path}.br`)) for (const [p, form] of compressed(path, bytes)) put(p, form);
    for (const suffix of ['.br', '.gz']) if (existsSync(path + suffix)) keep.add(path + suffix);
  }

  // What earlier builds published and this one does not.
  const removed = [];
  const sweep = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) {
        sweep(path);
        if (readdirSync(path).length === 0) rmSync(path, { recursive: true });
      } else if (!keep.has(path)) {
        rmSync(path);
        removed.push(relative(site, path));
      }
    }
  };
  sweep(site);
  return { names, version, removed };
}

// The bytes a browser that takes brotli downloads for each published file.
export function downloadSizes(siteDir) {
  const out = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (!/\.(br|gz)$/.test(entry.name) && !entry.name.startsWith('.')) {
        const size = statSync(path).size;
        const br = existsSync(`${path}.br`) ? statSync(`${path}.br`).size : size;
        out.push({ name: relative(siteDir, path), size, br });
      }
    }
  };
  walk(resolve(siteDir));
  return out.sort((a, b) => a.name.localeCompare(b.name));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [buildDir, siteDir] = process.argv.slice(2);
  if (!buildDir || !siteDir) {
    console.error('usage: node web/publish.mjs <build folder> <site folder>');
    process.exit(2);
  }
  try {
    const { version, removed } = publish(buildDir, siteDir);
    console.log(`web page published in ${siteDir} (version ${version}${removed.length ? `; ${removed.length} old file(s) removed` : ''})`);
  } catch (e) {
    console.error(`publish: ${e.message}`);
    process.exit(1);
  }
}
