// Keeps the toy for a phone without a network: the page, the program and the sounds are cached
// on the first visit. The page and the program come from the network while there is one, so
// a new build shows at once; the sounds, fonts and icons come from the cache.
'use strict';

const CACHE = 'looppads-v1';
const PROGRAM = ['./', 'index.html', 'looppads.css', 'looppads-page.js', 'looppads.js', 'looppads.wasm', 'mixer-worklet.js', 'mixer_worklet.wasm', 'manifest.webmanifest'];
const SOUNDS = [...Array.from({ length: 31 }, (_, i) => `sounds/b${i + 1}.flac`), 'sounds/stomp.flac', 'sounds/bd.flac'];
const STILL = ['fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf', 'icons/icon-192.png', 'icons/icon-512.png', ...SOUNDS];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll([...PROGRAM, ...STILL])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

async function fromNetworkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  } catch (e) {
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached) return cached;
    throw e;
  }
}

async function fromCacheFirst(request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(request);
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok) cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const still = STILL.some((path) => url.pathname.endsWith('/' + path));
  event.respondWith(still ? fromCacheFirst(event.request) : fromNetworkFirst(event.request));
});
