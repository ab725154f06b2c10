// How the page is served: with the manifest and the service worker it can be kept on a phone
// and starts again, with its sounds, when the server is gone; where the browser cannot play its
// sound it says so in plain words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, patience, phonePage, serve, site as siteFolder } from './lib.mjs';

test('the page starts again without a network once it has been visited', async () => {
  const server = await serve(true);
  const browser = await launch();
  try {
    const page = await phonePage(browser, 'allow');
    await page.goto(server.url + '?test');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable']);
    // Installed and holding everything it precaches (waited for here: the browser's
    // waitForFunction would take the promise of an async check for a true value).
    const deadline = Date.now() + patience;
    while (!(await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const name = (await caches.keys()).find((n) => n.startsWith('looppads-'));
      if (!registration || !registration.active || !name) return false;
      const cache = await caches.open(name);
      return (await cache.keys()).length >= 46 && !!navigator.serviceWorker.controller;
    }))) {
      assert.ok(Date.now() < deadline, 'the service worker did not install');
      await new Promise((resolve) => setTimeout(resolve, 200));
    }

    // Its offline copy is what the page has just received: no file of the version was fetched
    // twice, nor asked after again (site.json, which names the version, excepted).
    const site = JSON.parse(readFileSync(path.join(siteFolder, 'site.json'), 'utf8'));
    const asked = {};
    for (const request of server.requests) {
      const [, address] = request.split(' ');
      const file = new URL(address, server.url).pathname.slice(1) || 'index.html';
      if (file in site.files) (asked[file] ??= []).push(request);
    }
    for (const [file, requests] of Object.entries(asked)) assert.equal(requests.length, 1, `${file}: ${requests.join(', ')}`);

    await server.stop();
    await page.reload();
    await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null, null, { timeout: patience });
    await page.context().close();
  } finally {
    await browser.close();
    server.stop();
  }
});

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
