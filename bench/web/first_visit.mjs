// A phone's first visit to the page: the bytes the server sends, by type, and the times until
// the toy's screen shows (its loading screen gone), until a pad can be heard (the intro over and
// a sound in: the first in loading order), until every sound is in, and until the service
// worker's offline copy is complete, on Chromium's Fast 4G emulation
// (Network.emulateNetworkConditions: 9 Mbit/s down, 1.5 Mbit/s up, 60 ms), or on a link at the
// server (--server-link) of one of the lines below (--line; fast-4g by default). The phone is 844x390 CSS pixels at a device pixel ratio of 3, with touch; its
// service worker is allowed, and the bytes it fetches for offline use count too (the visit
// waits for it to be installed).
//
// Chromium applies the page's emulated network to the page alone, not to its service worker's
// own fetches: a worker that fetches while the page loads does so at full speed. So the times
// come twice: with the page's emulation (CDP), and with the server itself sending at Fast 4G's
// rate, one link shared by every response of the page and its worker (--server-link).
//
// The server is a plain static one, as a host would be: Last-Modified and If-Modified-Since,
// no Cache-Control; with --no-cache it sends Cache-Control: no-cache as tools/serve_page.py
// does, so that the browser asks again before it uses a copy it holds. Each run is a fresh browser profile.
//
// The page is opened with ?test&nocapture for its test hooks (what it shows, which sounds are
// in), which do nothing else. --no-opus adds the test switch noopus: the page takes its sounds
// in FLAC, as a browser that plays no Ogg Opus does (an older Safari).
//
// Usage (from tests/web, for playwright-core):
//   NODE_PATH=/usr/share/nodejs node ../../bench/web/first_visit.mjs SITE_FOLDER [--runs N] [--no-throttle] [--server-link [--line fast-4g|slow-4g|3g]] [--no-cache] [--no-opus]
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { readFileSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const require = createRequire(path.join(process.cwd(), 'package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const site = path.resolve(args.find((a) => !a.startsWith('--')) || 'build/web/site');
const runs = Number(args[args.indexOf('--runs') + 1]) || 3;
const serverLink = args.includes('--server-link');
const noCache = args.includes('--no-cache');
const query = args.includes('--no-opus') ? '?test&nocapture&noopus' : '?test&nocapture';
const throttle = !args.includes('--no-throttle') && !serverLink;
const fast4g = { offline: false, latency: 60, downloadThroughput: (9e6 / 8) | 0, uploadThroughput: (1.5e6 / 8) | 0 };
// The server's lines: bytes per second down, and the wait before each response.
const lines = {
  'fast-4g': { downloadThroughput: 9e6 / 8, latency: 165 },
  'slow-4g': { downloadThroughput: 1.44e6 / 8, latency: 150 },
  '3g': { downloadThroughput: 0.4e6 / 8, latency: 400 },
};
const lineName = args.includes('--line') ? args[args.indexOf('--line') + 1] : 'fast-4g';
const line = serverLink ? lines[lineName] : fast4g;
if (!line) throw new Error('no line ' + lineName);

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.flac': 'audio/flac', '.opus': 'audio/ogg', '.ttf': 'font/ttf', '.woff2': 'font/woff2',
};

function kind(file) {
  if (file.startsWith('sounds/')) return 'sounds';
  if (file.startsWith('fonts/')) return 'fonts';
  if (file.endsWith('.wasm')) return 'wasm';
  if (file.endsWith('.js')) return 'js';
  return 'other';
}

// The server's link (--server-link): every response's bytes queue for one 9 Mbit/s line, each
// response after 60 ms.
let lineFreeAt = 0;
async function send(response, body) {
  if (!serverLink) {
    response.end(body);
    return;
  }
  await new Promise((resolve) => setTimeout(resolve, line.latency));
  const chunk = 16384;
  for (let at = 0; at < body.length; at += chunk) {
    const piece = body.subarray(at, at + chunk);
    lineFreeAt = Math.max(lineFreeAt, performance.now()) + (piece.length / line.downloadThroughput) * 1000;
    const wait = lineFreeAt - performance.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    response.write(piece);
  }
  response.end();
}

function serve() {
  const tally = {};
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    let file = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    const full = path.join(site, file);
    let stat;
    try {
      stat = statSync(full);
      if (stat.isDirectory()) throw new Error();
    } catch (e) {
      response.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = request.headers['if-modified-since'];
    const entry = (tally[kind(file)] ??= { bytes: 0, responses: 0 });
    entry.responses++;
    if (since && new Date(since) >= modified) {
      response.writeHead(304, { 'Last-Modified': modified.toUTCString(), ...(noCache ? { 'Cache-Control': 'no-cache' } : {}) }).end();
      return;
    }
    const body = readFileSync(full);
    entry.bytes += body.length;
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Last-Modified': modified.toUTCString(),
      ...(noCache ? { 'Cache-Control': 'no-cache' } : {}),
    });
    send(response, body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, tally, url: `http://127.0.0.1:${server.address().port}/` })));
}

// In the page: the moments (ms since navigation) the loading screen goes (or an error shows),
// a pad can first be heard, and every sound is in; polled each frame.
function watchLoading() {
  addEventListener('DOMContentLoaded', () => {
    const status = document.getElementById('status');
    new MutationObserver(() => {
      if (status.hidden && window.playableAt === undefined) window.playableAt = performance.now();
      if (status.className === 'error') window.loadError = status.textContent;
    }).observe(status, { attributes: true });
  });
  const watch = () => {
    const hooks = window.looppadsTest;
    if (hooks && hooks.soundsArrived > 0 && !hooks.element('intro').shown && window.padAt === undefined) window.padAt = performance.now();
    if (hooks && hooks.soundsIn && window.allAt === undefined) window.allAt = performance.now();
    // A page that waits for every sound before it shows has them all once it shows.
    if (window.playableAt !== undefined && hooks && hooks.soundsArrived === undefined) {
      if (!hooks.element('intro').shown && window.padAt === undefined) window.padAt = performance.now();
      if (window.allAt === undefined) window.allAt = window.playableAt;
    }
    if (window.padAt === undefined || window.allAt === undefined) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

async function visit(browser) {
  const { server, tally, url } = await serve();
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, serviceWorkers: 'allow',
  });
  const page = await context.newPage();
  await page.addInitScript(watchLoading);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  if (throttle) await cdp.send('Network.emulateNetworkConditions', fast4g);
  await page.goto(url + query, { waitUntil: 'commit', timeout: 300000 });
  await page.waitForFunction(() => (window.padAt !== undefined && window.allAt !== undefined) || window.loadError, null, { timeout: 300000, polling: 100 });
  const { playableAt, padAt, allAt, loadError } = await page.evaluate(() => ({ playableAt: window.playableAt, padAt: window.padAt, allAt: window.allAt, loadError: window.loadError }));
  if (loadError) throw new Error(loadError);
  // The offline copy: done once a service worker is active and its cache holds the page.
  // (Polled here: waitForFunction would take the promise of an async check for a true value.)
  const deadline = Date.now() + 300000;
  while (!(await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.active) return false;
    for (const name of await caches.keys()) if ((await (await caches.open(name)).keys()).length > 40) return true;
    return false;
  }))) {
    if (Date.now() > deadline) throw new Error('the service worker did not install');
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  const offlineAt = await page.evaluate(() => performance.now());
  await context.close();
  server.close();
  return { playableSeconds: playableAt / 1000, padSeconds: padAt / 1000, allSeconds: allAt / 1000, offlineSeconds: offlineAt / 1000, tally };
}

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
const results = [];
for (let i = 0; i < runs; i++) results.push(await visit(browser));
await browser.close();

const mb = (n) => (n / 1e6).toFixed(2);
const first = results[0].tally;
const total = Object.values(first).reduce((s, e) => s + e.bytes, 0);
const responses = Object.values(first).reduce((s, e) => s + e.responses, 0);
console.log(`site: ${site}${query.includes('noopus') ? ', sounds in FLAC (no Ogg Opus)' : ''}`);
console.log(`first visit: ${mb(total)} MB in ${responses} responses`);
for (const [k, e] of Object.entries(first).sort()) console.log(`  ${k.padEnd(7)} ${mb(e.bytes).padStart(6)} MB  ${e.responses} responses`);
const where = serverLink ? `${lineName} at the server` : throttle ? 'Fast 4G' : 'no throttling';
for (const [what, key] of [['the toy on screen', 'playableSeconds'], ['a pad heard', 'padSeconds'], ['every sound in', 'allSeconds'], ['offline copy done', 'offlineSeconds']]) {
  const times = results.map((r) => r[key]).sort((a, b) => a - b);
  console.log(`${what} (${where}), ${runs} runs: median ${times[Math.floor(times.length / 2)].toFixed(1)} s, all ${times.map((t) => t.toFixed(1)).join(' ')} s`);
}
