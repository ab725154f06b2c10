// How the page is served: with the manifest and the service worker it can be kept on a phone
// and starts again, with its sounds in the one encoding the browser plays, when the server is
// gone; where the browser cannot play its sound it says so in plain words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { decodedFrames, launch, passIntro, patience, phonePage, playedFrames, playedLoopFromItsStart, serve, site as siteFolder, soundFrames, tap, waitForFrames } from './lib.mjs';

// A browser that plays Ogg Opus fetches and keeps the sounds in it; one that does not (the
// test switch noopus makes its answer "") the FLAC alone: a first visit downloads one encoding.
const encodings = [
  { sounds: 'opus', query: '?test' },
  { sounds: 'flac', query: '?test&noopus' },
];
for (const { sounds, query } of encodings) {
  test(`the page starts again without a network once it has been visited, with its sounds in ${sounds} alone`, async () => {
    const site = JSON.parse(readFileSync(path.join(siteFolder, 'site.json'), 'utf8'));
    const ownFile = (file) => !file.startsWith('sounds/') || file.endsWith('.' + sounds);
    const keptFiles = [...Object.keys(site.files).filter(ownFile), 'site.json'].sort();
    const server = await serve(true);
    const browser = await launch();
    try {
      const page = await phonePage(browser, 'allow');
      await page.goto(server.url + query);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        return (await fetch(link.href)).json();
      });
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'landscape');
      assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable']);
      // Installed and holding everything it precaches (waited for here: the browser's
      // waitForFunction would take the promise of an async check for a true value).
      const cacheName = `looppads-${site.version}-${sounds}`;
      const keptNow = (name) => page.evaluate(async (name) => {
        const registration = await navigator.serviceWorker.getRegistration();
        if (!registration || !registration.active || !navigator.serviceWorker.controller || !(await caches.has(name))) return null;
        const requests = await (await caches.open(name)).keys();
        return { caches: await caches.keys(), files: requests.map((r) => new URL(r.url).pathname.slice(1)).sort() };
      }, name);
      const deadline = Date.now() + patience;
      let cache;
      while (!(cache = await keptNow(cacheName)) || cache.files.length < keptFiles.length) {
        assert.ok(Date.now() < deadline, 'the service worker did not install');
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      assert.deepEqual(cache, { caches: [cacheName], files: keptFiles });

      // Its offline copy is what the page has just received: no file of the version was fetched
      // twice, nor asked after again (site.json, which names the version, excepted), and no
      // sound of the other encoding at all.
      const asked = {};
      for (const request of server.requests) {
        const [, address] = request.split(' ');
        const file = new URL(address, server.url).pathname.slice(1) || 'index.html';
        if (file in site.files) (asked[file] ??= []).push(request);
      }
      assert.deepEqual(Object.keys(asked).filter((file) => !ownFile(file)), []);
      for (const [file, requests] of Object.entries(asked)) assert.equal(requests.length, 1, `${file}: ${requests.join(', ')}`);

      // Without the server, every sound comes from the copy, at its exact length, and a pad
      // switched on from silence plays its loop sample for sample.
      await server.stop();
      await page.reload();
      await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null && looppadsTest.soundsIn, null, { timeout: patience });
      assert.deepEqual(await page.evaluate(decodedFrames), soundFrames());
      await passIntro(page);
      const start = await playedFrames(page);
      await tap(page, 'happer9');
      await waitForFrames(page, start + 48000 * 2);
      const played = await page.evaluate(playedLoopFromItsStart, 'b9');
      assert.equal(played.frames, 48000);
      assert.equal(played.mismatches, 0, JSON.stringify(played));
      await page.context().close();
    } finally {
      await browser.close();
      server.stop();
    }
  });
}

// What a phone user reads where the sound cannot play: a page opened from another machine over
// plain http (not a secure address), or a browser without audio worklets or offscreen canvases.
const unplayable = [
  { where: 'not from a secure address', init: () => Object.defineProperty(window, 'isSecureContext', { get: () => false }), says: /secure address\. Open the page with https:\/\// },
  { where: 'without audio worklets', init: () => delete window.AudioWorkletNode, says: /this browser cannot play its sound\. Open the page in an up-to-date Chrome, Firefox or Safari\./ },
  { where: 'without offscreen canvases', init: () => delete window.OffscreenCanvas, says: /this browser cannot draw its screen\. Open the page in an up-to-date Chrome, Firefox or Safari\./ },
];
for (const c of unplayable) {
  test(`${c.where}, the page says in plain words why the toy cannot start`, async () => {
    const server = await serve();
    const browser = await launch();
    try {
      const page = await phonePage(browser, 'block');
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.addInitScript(c.init);
      await page.goto(server.url);
      await page.waitForFunction(() => document.getElementById('status').className === 'error', null, { timeout: patience });
      const said = await page.textContent('#status');
      assert.match(said, c.says);
      assert.doesNotMatch(said, /scripts\/|\.sh|\.js|\.wasm/, 'no file or command names');
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      server.stop();
    }
  });
}
