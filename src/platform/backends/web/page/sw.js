// Keeps the toy for a phone without a network, one whole version at a time.
//
// The build fills in SITE (tools/site_version.py): the version, named by a hash of the files
// it serves, and each file's size and SHA-256. A new build is therefore a new worker: the
// browser installs it beside the old one, and it fetches every file of its version, each
// checked against its hash, into a cache of its own. The copy the browser's own cache holds is
// taken as it is, without asking the server again, wherever its hash is right: a first visit's
// offline copy is what the page has just received, and a new version fetches only the files
// that changed. A copy whose hash is wrong (another version's) is fetched afresh. Only a complete version takes over; it does so at once, and deletes
// every older version's cache. Until then the old version goes on serving, whole.
//
// The version lists its sounds in two encodings, of which the page fetches one; the page
// names it in the worker's address (sw.js?sounds=flac, else Ogg Opus), and only that one is
// fetched and kept, in a cache named by both: a browser that comes to play the other encoding
// keeps the version anew with it, and the old cache goes as an older version's does.
//
// Only the page's own files are answered from the cache: the page itself (its address with
// any query answers with index.html, which is never stored twice), and the files the version
// lists and keeps, at their exact addresses. Everything else goes to the network untouched and
// is never stored.
'use strict';

const SITE = '@SITE@';
const PREFIX = 'looppads-';
const SOUNDS = new URL(self.location.href).searchParams.get('sounds') === 'flac' ? 'flac' : 'opus';
const CACHE = PREFIX + SITE.version + '-' + SOUNDS;
const kept = (path) => !path.startsWith('sounds/') || path.endsWith('.' + SOUNDS);
const KEPT = new Set([...Object.keys(SITE.files).filter(kept), 'site.json']);
const scope = new URL(self.registration.scope);

// `address`: where the browser may hold the file already (the page under the address it was
// opened at).
async function fetchChecked(path, address = path) {
  const [, integrity] = SITE.files[path];
  try {
    return await fetch(address, { integrity, cache: 'force-cache' });
  } catch (e) {
    // Most often a copy of another version in the browser's own cache: fetched afresh.
    return fetch(path, { integrity, cache: 'reload' });
  }
}

// The address of the page that is being opened, where it is one of this site's (a visitor
// opens the bare address, or one with a query, rather than index.html).
async function openedPage() {
  const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const opened = windows.map((w) => new URL(w.url)).find((url) => url.origin === scope.origin && url.pathname === scope.pathname);
  return opened ? opened.href : 'index.html';
}

// A version that cannot be kept whole (a file missing, the phone's storage full) leaves no
// cache behind: the old version goes on serving, and the next visit tries again.
async function install() {
  try {
    const page = await openedPage();
    const responses = await Promise.all(
      [...KEPT].map(async (path) => {
        // site.json names the version: always the server's.
        const response =
          path === 'site.json' ? await fetch(path, { cache: 'no-cache' }) : await fetchChecked(path, path === 'index.html' ? page : path);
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
  if (url.search || !KEPT.has(path)) return null;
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
