// How the page is served: with the manifest and the service worker it can be kept on a phone
// and starts again, isolated and with its sounds, when the server is gone; without its
// isolation headers it says what it needs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { launch, patience, phone, serve, site } from './lib.mjs';

test('the page starts again without a network once it has been visited', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.newContext({ ...phone, serviceWorkers: 'allow' });
    context.setDefaultTimeout(patience);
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
    }, null, { timeout: patience, polling: 200 });

    await server.stop();
    await page.reload();
    await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null, null, { timeout: patience });
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    await context.close();
  } finally {
    await browser.close();
    server.stop();
  }
});

test('served without its isolation headers, the page says what it needs instead of failing', async () => {
  const plain = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    plain.stdout.on('data', (data) => {
      const found = /port (\d+)/.exec(String(data));
      if (found) resolve(`http://127.0.0.1:${found[1]}/`);
    });
    plain.on('exit', () => reject(new Error('the plain server ended')));
  });
  const browser = await launch();
  try {
    const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
    context.setDefaultTimeout(patience);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('status').className === 'error', null, { timeout: patience });
    assert.match(await page.textContent('#status'), /isolation headers/);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    plain.kill();
  }
});
