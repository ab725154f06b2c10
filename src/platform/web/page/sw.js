// Keeps the toy for a phone without a network, one whole version at a time.
//
// The build fills in SITE (tools/site_version.py): the version, named by a hash of the files
// it serves, and each file's size and SHA-256. A new build is therefore a new worker: the
// browser installs it beside the old one, and it fetches every file of its version, each
// checked against its hash (a stale copy from the browser's own cache is fetched again), into
// a cache of its own. Only a complete version takes over; it does so at once, and deletes
// every older version's cache. Until then the old version goes on serving, whole.
//
// Only the page's own files are answered from the cache: the page itself (its address with
// any query answers with index.html, which is never stored twice), and the files the version
// lists, at their exact addresses. Everything else goes to the network untouched and is
// never stored.
'use strict';

const SITE = '@SITE@';
const PREFIX = 'looppads-';
const CACHE = PREFIX + SITE.version;
const FILES = Object.keys(SITE.files);
const scope = new URL(self.registration.scope);

async function fetchChecked(path) {
  const [, integrity] = SITE.files[path];
  try {
    return await fetch(path, { integrity });
  } catch (e) {
    // Most often a copy of the last version in the browser's own cache: fetched afresh.
    return fetch(path, { integrity, cache: 'reload' });
  }
}

// A version that cannot be kept whole (a file missing, the phone's storage full) leaves no
// cache behind: the old version goes on serving, and the next visit tries again.
async function install() {
  try {
    const responses = await Promise.all(
      [...FILES, 'site.json'].map(async (path) => {
        const response = path === 'site.json' ? await fetch(path, { cache: 'no-cache' }) : await fetchChecked(path);
        if (!response.ok) throw new Error(`${path}: ${response.status}`);
        return [path, response];
      }),
    );
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([path, response]) => cache.put(new URL(path, scope).href, response)));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The cached address that answers a request, or null where the network answers.
function cachedAddress(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (path === '' || path === 'index.html')) return new URL('index.html', scope).href;
  if (url.search || !(path in SITE.files || path === 'site.json')) return null;
  return url.href;
}

async function answer(request, address) {
  const cached = await caches.open(CACHE).then((cache) => cache.match(address));
  return cached || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const address = cachedAddress(event.request);
  if (address) event.respondWith(answer(event.request, address));
});
