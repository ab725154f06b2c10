// Versions of the page on a phone: a build is kept whole, a new build replaces it whole, and
// nothing but the page's own files is kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createHash } from 'node:crypto';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, patience, phonePage, serve, site } from './lib.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Names the files in `folder` as a new version, as the build does.
function deploy(folder) {
  execFileSync('python3', [path.join(root, 'tools/site_version.py'), folder, path.join(root, 'src/platform/backends/web/page/sw.js')]);
  return JSON.parse(readFileSync(path.join(folder, 'site.json'), 'utf8'));
}

// In the page: the names of the toy's caches, and for each file kept in the one named, its
// SHA-256 as site.json writes it.
async function kept(name) {
  const cache = await caches.open(name);
  const files = {};
  for (const request of await cache.keys()) {
    const bytes = await (await cache.match(request)).arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    files[new URL(request.url).pathname.slice(1)] = 'sha256-' + btoa(String.fromCharCode(...digest));
  }
  return { caches: await caches.keys(), files };
}

// Waits until the async `condition` (run in the page with `arg`) resolves to true: the
// browser's waitForFunction takes a promise for a true value.
async function until(page, condition, arg) {
  const deadline = Date.now() + patience;
  for (;;) {
    if (await page.evaluate(condition, arg).catch(() => false)) return;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + condition);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// A copy of the site in a folder of its own, named as version `a` and served, and a browser;
// `close` ends both and removes the folder.
async function ownSite() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'looppads-site-'));
  cpSync(site, folder, { recursive: true });
  const a = deploy(folder);
  const server = await serve(false, folder);
  const browser = await launch();
  const close = async () => {
    await browser.close();
    server.stop();
    rmSync(folder, { recursive: true, force: true });
  };
  return { folder, a, server, browser, close };
}

// What the cache of `version` holds in Chromium, which plays Ogg Opus: its files but the FLAC
// sounds, and site.json itself.
function expectedCache(version, siteJson) {
  const kept = Object.entries(version.files).filter(([file]) => !file.endsWith('.flac'));
  return { ...Object.fromEntries(kept.map(([file, [, hash]]) => [file, hash])), 'site.json': siteJson };
}

test('a new version with one changed sound and one changed program file replaces the old one whole, and its cache holds only the page', async () => {
  const { folder, a, server, browser, close } = await ownSite();
  try {
    const page = await phonePage(browser, 'allow');
    const started = () => page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null && looppadsTest.soundsIn, null, { timeout: patience });
    const cacheIs = (name) =>
      until(page, async (n) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !!(registration && registration.active && navigator.serviceWorker.controller && (await caches.keys()).join() === n);
      }, name);

    await page.goto(server.url + '?test');
    await started();
    const frames = await page.evaluate(() => looppadsTest.decoded.b5.left.length);
    await cacheIs(`looppads-${a.version}-opus`);
    // Addresses that are not the page's own files go by: query variants, a folder's listing,
    // a file that no version lists.
    await page.evaluate(() => Promise.all(['./?from=home', 'index.html?x=1', 'sounds/', 'sounds/b5.opus?v=2', 'site.json?v=1', 'nothing.txt'].map((u) => fetch(u).catch(() => {}))));
    let cache = await page.evaluate(kept, `looppads-${a.version}-opus`);
    assert.deepEqual(cache.files, expectedCache(a, cache.files['site.json']));

    // Version B: pad 5's loop encoded again at another rate (the same length), and a changed
    // page script.
    const wav = path.join(folder, 'b5.wav');
    execFileSync('opusdec', ['--quiet', path.join(folder, 'sounds/b5.opus'), wav]);
    execFileSync('opusenc', ['--quiet', '--bitrate', '96', wav, path.join(folder, 'sounds/b5.opus')]);
    rmSync(wav);
    appendFileSync(path.join(folder, 'looppads-page.js'), "\nwindow.looppadsDeploy = 'B';\n");
    const b = deploy(folder);
    assert.notEqual(b.version, a.version);

    // The next visit finds B, which installs whole and takes over; A's cache is gone.
    await page.goto(server.url + '?test');
    await cacheIs(`looppads-${b.version}-opus`);
    cache = await page.evaluate(kept, `looppads-${b.version}-opus`);
    assert.deepEqual(cache.files, expectedCache(b, cache.files['site.json']));
    assert.equal(JSON.parse(await page.evaluate(async () => (await caches.match('site.json')).text())).version, b.version);

    // Without the server, the page starts from B alone: its script, its sound.
    await server.stop();
    await page.goto(server.url + '?test');
    await started();
    const seen = await page.evaluate(async () => ({
      deploy: window.looppadsDeploy,
      b5: Array.from(new Uint8Array(await (await fetch('sounds/b5.opus')).arrayBuffer())),
      frames: looppadsTest.decoded.b5.left.length,
    }));
    assert.equal(seen.deploy, 'B');
    const served = createHash('sha256').update(Buffer.from(seen.b5)).digest('base64');
    assert.equal('sha256-' + served, b.files['sounds/b5.opus'][1]);
    assert.equal(seen.frames, frames);
    await page.context().close();
  } finally {
    await close();
  }
});

test('a new version that cannot be kept whole leaves no cache behind, and the old one goes on serving', async () => {
  const { folder, a, server, browser, close } = await ownSite();
  try {
    const page = await phonePage(browser, 'allow');
    await page.goto(server.url + '?test');
    await until(page, async (n) => navigator.serviceWorker.controller && (await caches.keys()).join() === n, 'looppads-' + a.version + '-opus');

    // Version B's program, which no cache holds yet, is gone from the server (an unchanged file
    // would come from the browser's own cache, as a first visit's do).
    appendFileSync(path.join(folder, 'looppads-page.js'), "\nwindow.looppadsDeploy = 'B';\n");
    deploy(folder);
    rmSync(path.join(folder, 'looppads-page.js'));
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const failed = new Promise((resolve) =>
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => worker.state === 'redundant' && resolve());
        }),
      );
      await registration.update().catch(() => {});
      await failed;
    });
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['looppads-' + a.version + '-opus']);

    await page.goto(server.url + '?test');
    await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null, null, { timeout: patience });
    assert.equal(await page.evaluate(() => window.looppadsDeploy), undefined);
    await page.context().close();
  } finally {
    await close();
  }
});
