// The page's service worker: it keeps every file of this version of the game, so that the
// next visit starts from the phone's own copy, with or without a network. web/publish.mjs
// fills in the version and the file list. A new version, found when the browser checks
// this script on a visit, loads its files in the background and takes over for the visit
// after; the old version's files go then.
'use strict';
const VERSION = '{{version}}';
const FILES = {{precache}};
const CACHE = `dustdash-${VERSION}`;

self.addEventListener('install', (event) => {
  // Straight from the network (the page's own copy may be a revalidation away), whole or
  // not at all: a version with a missing file never takes over.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: f === './' || f === 'manifest.webmanifest' ? 'no-cache' : 'default' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('dustdash-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Opening the game (its address, or index.html) gives this version's page.
  const scope = new URL(self.registration.scope);
  const page = request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === `${scope.pathname}index.html`);
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
    .then((kept) => kept ?? fetch(request)));
});
