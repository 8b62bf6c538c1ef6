// The service worker: after one visit the page works without the network. Every file the site
// fetched is kept (the synthesizer and sound set once "Ton" was ticked). A page is taken from
// the network when it answers within a moment, else from the store at once while the network's
// answer, when it comes, is stored for the next start. The files a page asks for come from
// where the page itself came from, so that the page and its WebAssembly are of one build.
'use strict';
const CACHE = 'melvora-3';
const SHELL = ['./', 'index.html', 'melvora.wasm', 'manifest.webmanifest',
               'fonts/LiberationSans-Regular.woff2', 'fonts/LiberationSerif-Regular.woff2',
               'icon-48.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
               'apple-touch-icon.png', 'chart.html', 'chart.js', 'chart.css'];
const PATIENCE = 1500;  // milliseconds the network has before the stored page is shown

// Pages (client ids) started from the store: their files come from the store too.
const stored = new Set();

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// The network's answer, kept when it is good.
function fromNetwork(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  });
}

function fromStore(request) {
  return caches.match(request, {ignoreSearch: true}).then((cached) => {
    if (cached || request.mode !== 'navigate') return cached;
    return caches.match('index.html');
  });
}

// The network's answer if it comes within PATIENCE (or fails), else the stored one; without a
// stored one the network is waited for.
function page(event) {
  const request = event.request, network = fromNetwork(request);
  event.waitUntil(network.catch(() => {}));  // the store is brought up to date in any case
  const late = new Promise((resolve) => setTimeout(resolve, PATIENCE)).then(() => fromStore(request));
  return new Promise((resolve, reject) => {
    let settled = false;
    const give = (response, cached) => {
      if (settled) return;
      settled = true;
      if (cached && event.resultingClientId) stored.add(event.resultingClientId);
      resolve(response);
    };
    network.then((response) => give(response, false), () => fromStore(request).then((cached) => {
      if (cached) give(cached, true);
      else reject(new Error('offline'));
    }));
    late.then((cached) => { if (cached) give(cached, true); });
  }).catch(() => Response.error());
}

// A file of a page: from the store for a page that came from it (brought up to date behind it),
// else from the network, the store only when the network fails.
function file(event) {
  const request = event.request;
  if (stored.has(event.clientId)) {
    return fromStore(request).then((cached) => {
      const network = fromNetwork(request);
      event.waitUntil(network.catch(() => {}));
      return cached || network;
    });
  }
  return fromNetwork(request).catch(() => fromStore(request).then((cached) => cached || Response.error()));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(event) : file(event));
});
