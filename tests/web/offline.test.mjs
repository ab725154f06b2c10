// The toy kept on a phone: the manifest makes it installable, and once the service worker has
// cached it, the page starts again, isolated and with its sounds, when the server is gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, phone, serve } from './lib.mjs';

test('the page starts again without a network once it has been visited', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.newContext({ ...phone, serviceWorkers: 'allow' });
    const page = await context.newPage();
    await page.goto(server.url + '?test');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    // Installed and holding everything it precaches.
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      const cache = await caches.open('looppads-v1');
      return registration.active && (await cache.keys()).length >= 46 && navigator.serviceWorker.controller;
    }, null, { timeout: 30000, polling: 200 });

    server.stop();
    await page.reload();
    await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null, null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    await context.close();
  } finally {
    await browser.close();
    server.stop();
  }
});
