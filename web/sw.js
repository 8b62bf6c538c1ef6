// The service worker: after one visit the page works without the network. Every file the site
// fetched is kept (the synthesizer and soundfont once sound was used); the network is asked
// first, so a newer build is taken whenever it is reachable.
'use strict';
const CACHE = 'melvora-2';
const SHELL = ['./', 'index.html', 'melvora.wasm',
               'fonts/LiberationSans-Regular.woff2', 'fonts/LiberationSerif-Regular.woff2',
               'icon-48.png', 'manifest.webmanifest', 'chart.html', 'chart.js', 'chart.css'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((cached) => {
    if (cached) return cached;
    if (request.mode === 'navigate') return caches.match('index.html');
    return Response.error();
  })));
});
