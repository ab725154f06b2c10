// Support for the page's browser tests: the built page served on localhost with its headers,
// the system's Chromium (never a downloaded one) driven by playwright-core, a phone in
// landscape with touch, and the page's test hooks (?test).
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.LOOPPADS_SITE || path.join(root, 'build/web/site');
export const screenshots = path.join(root, 'build/web/screenshots');

export const phone = {
  viewport: { width: 915, height: 412 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
};

// Starts the page's server on a free port; resolves to { url, stop }.
export function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'tools/serve_page.py'), site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const found = /at (http:\S+)/.exec(String(data));
      if (found) resolve({ url: found[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('the page server ended with ' + code)));
  });
}

// The server and the browser of one test file: started before its tests, ended after them.
export function toyUnderTest() {
  const toy = {};
  before(async () => {
    toy.server = await serve();
    toy.browser = await launch();
    toy.url = toy.server.url;
  });
  after(async () => {
    await toy.browser?.close();
    toy.server?.stop();
  });
  return toy;
}

export function launch() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({ executablePath, args: ['--no-sandbox'] });
}

// A new phone page on the toy, loaded and started; `options` go to the browser context.
// `init` runs in the page before its own scripts (to watch a browser API). Unless `intro` is
// false, it also waits for the intro to go and closes the house interstitial shown over it, as
// a person does before playing.
export async function openToy(browser, url, options = {}, init = null, intro = true) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block', ...options });
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  page.touch = options.hasTouch ?? phone.hasTouch;
  page.errors = [];
  page.logs = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => page.logs.push(m.text()));
  await page.goto(url + '?test');
  await page.waitForFunction(() => window.looppadsTest && looppadsTest.pad(1) !== null, null, { timeout: 30000 });
  if (intro) await passIntro(page);
  return page;
}

// Waits for the intro to go (4.5 s after start) and closes the interstitial over it.
export async function passIntro(page) {
  await page.waitForFunction(() => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown, null, { timeout: 15000 });
  await tap(page, 'houseAd.close');
  await page.waitForFunction(() => !looppadsTest.element('houseAd').shown, null, { timeout: 5000 });
}

// Closes the page's context after checking that nothing went wrong in it: no script error, and
// no failure of the toy (its audio worklet's included) reported on the page.
export async function close(page) {
  const failures = [...page.errors, ...page.logs.filter((line) => line.startsWith('looppads:'))];
  await page.context().close();
  if (failures.length) throw new Error('the page reported: ' + failures.join('; '));
}

export function element(page, name) {
  return page.evaluate((n) => looppadsTest.element(n), name);
}

export function pad(page, n) {
  return page.evaluate((k) => looppadsTest.pad(k), n);
}

export async function centre(page, name) {
  const r = await element(page, name);
  if (!r) throw new Error('no element ' + name);
  return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}

// Fingers put down together in one touch event, then lifted together.
export async function touchTogether(page, points) {
  const cdp = await page.context().newCDPSession(page);
  const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A finger's tap on the element's centre; a mouse click where the page has no touch.
export async function tap(page, name) {
  const p = await centre(page, name);
  if (page.touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// Frames the worklet has played so far.
export function playedFrames(page) {
  return page.evaluate(() => Atomics.load(new Int32Array(looppadsTest.capture().written), 0));
}

// The largest sample of the last `frames` frames played.
export function recentPeak(page, frames) {
  return page.evaluate((n) => {
    const ring = new Float32Array(looppadsTest.capture().samples);
    const ringFrames = ring.length / 2;
    const end = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
    let peak = 0;
    for (let f = Math.max(0, end - n); f < end; f++) {
      const k = 2 * (f % ringFrames);
      peak = Math.max(peak, Math.abs(ring[k]), Math.abs(ring[k + 1]));
    }
    return peak;
  }, frames);
}

export async function waitForFrames(page, frames) {
  await page.waitForFunction((n) => Atomics.load(new Int32Array(looppadsTest.capture().written), 0) >= n, frames, { timeout: 20000 });
}

export function screenshotPath(name) {
  mkdirSync(screenshots, { recursive: true });
  return path.join(screenshots, name + '.png');
}
