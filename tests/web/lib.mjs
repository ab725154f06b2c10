// Support for the page's browser tests: the built page served on localhost by a plain static
// server (Python's, with no headers of its own),
// the system's Chromium (never a downloaded one) driven by playwright-core, a phone in
// landscape with touch, and the page's test hooks (?test).
//
// The browser acknowledges a touch, click, key or typed text only once the page has handled it,
// and the toy handles input there and then: a read right after an input sees what it did. What
// the toy does later is waited for, with a generous deadline: its deferred calls (the closing of
// the interstitial, the recorder's playback), its frame work, a moment of the page's clock.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.LOOPPADS_SITE || path.join(root, 'build/web/site');
export const screenshots = path.join(root, 'build/web/screenshots');

// The deadline of anything waited for: far beyond what a loaded machine needs.
export const patience = 60000;

// Pages of one test file open at once (run.mjs runs the files one after another). Loading a
// page keeps a core busy for seconds: three at a time still share a loaded two-core machine
// without starving, and overlap the seconds each test spends waiting on the toy's clock.
export const pagesAtOnce = 3;

export const phone = {
  viewport: { width: 915, height: 412 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
};

// Starts a server of the page on a free port of 127.0.0.1; resolves to { url, stop }, where
// stop() resolves once the server has gone. By default it is Python's plain static server, as
// any host would serve the files; `withToyServer` takes the project's own (tools/serve_page.py).
// `folder` is the site served, the built one unless given.
export function serve(withToyServer = false, folder = site) {
  const command = withToyServer
    ? [path.join(root, 'tools/serve_page.py'), folder, '--port', '0']
    : ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'];
  // Every request the toy's server answers, as "GET /path 200", in `requests`.
  const requests = [];
  return new Promise((resolve, reject) => {
    const env = withToyServer ? { ...process.env, LOOPPADS_SERVE_LOG: '1' } : process.env;
    const server = spawn('python3', command, { stdio: ['ignore', 'pipe', withToyServer ? 'pipe' : 'ignore'], env });
    if (withToyServer) {
      let partial = '';
      server.stderr.on('data', (data) => {
        const lines = (partial + data).split('\n');
        partial = lines.pop();
        for (const line of lines) {
          const found = /"(\w+) (\S+) HTTP\/[\d.]+" (\d+)/.exec(line);
          if (found) requests.push(`${found[1]} ${found[2]} ${found[3]}`);
        }
      });
    }
    const gone = new Promise((ended) => server.on('exit', ended));
    const stop = () => {
      server.kill();
      return gone;
    };
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const found = /at (http:\S+)/.exec(String(data)) || /port (\d+)/.exec(String(data));
      if (found) resolve({ url: found[1].startsWith('http') ? found[1] : `http://127.0.0.1:${found[1]}/`, stop, requests });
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

// A new phone page on the toy, loaded and started; `options` go to the browser context, but
// for `from`, an address loaded before the toy (a page for Back to return to).
// `init` (a function or a list of them) runs in the page before its own scripts, to watch a
// browser API. Unless `intro` is false, it also waits for the intro to go and closes the house
// interstitial shown over it, as a person does before playing. With `capture: false` the page
// keeps no record of what it plays (the tests of its sound read that record; a benchmark of the
// page's own work does without it). `fragment` ("#...") ends the page's address.
// `held`: files (paths in the site) that wait until page.release(file) lets one go (or answers
// it with `answer`, given the route), or page.release() all of them; the toy starts without
// them, and is not waited for beyond its start.
export async function openToy(browser, url, { from, capture = true, fragment = '', held = [], ...options } = {}, init = [], intro = true) {
  const page = await phonePage(browser, 'block', options);
  const waiting = new Map();  // held requests, by file
  const answers = new Map();  // how a file released before it was asked for is answered, once
  if (held.length) {
    await page.route(/\/sounds\/|\.wasm$|\.js$/, (route) => {
      const file = new URL(route.request().url()).pathname.slice(1);
      const answer = answers.get(file);
      answers.delete(file);
      if (held.includes(file)) waiting.set(file, route);
      else if (answer) answer(route);
      else route.continue();
    });
  }
  page.release = async (file, answer = (route) => route.continue()) => {
    for (const name of file ? [file] : held) {
      held = held.filter((f) => f !== name);
      if (waiting.has(name)) await answer(waiting.get(name));
      else answers.set(name, answer);
      waiting.delete(name);
    }
  };
  for (const script of [soundOnlyForTheUser, watchStart, ...[init].flat()]) await page.addInitScript(script);
  page.touch = options.hasTouch ?? phone.hasTouch;
  page.errors = [];
  page.logs = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => page.logs.push(m.text()));
  if (from) await page.goto(from);
  await page.goto(url + (capture ? '?test' : '?test&nocapture') + fragment);
  // The toy shows before its sounds are in; the tests of what it plays start once they are.
  await waitFor(page, (all) => window.looppadsTest && looppadsTest.pad(1) !== null && (!all || looppadsTest.soundsIn), held.length === 0);
  if (intro) await passIntro(page);
  return page;
}

// A page of its own in a browser context as the phone, with the deadline of anything waited for.
// `serviceWorkers`: 'allow' lets the page's service worker run, 'block' does not.
export async function phonePage(browser, serviceWorkers, options = {}) {
  const context = await browser.newContext({ ...phone, serviceWorkers, ...options });
  context.setDefaultTimeout(patience);
  return context.newPage();
}

// In the page: a phone browser's rule for sound, which starts only in answer to the user (a key
// but Escape, a mouse button or a finger on the screen), where the page asks for it. The browser
// counts the test's own calls into the page as the user's and would let the sound start at once.
function soundOnlyForTheUser() {
  let answering = false;
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend']) {
    addEventListener(type, (e) => {
      if (!e.isTrusted || e.key === 'Escape') return;
      answering = true;
      setTimeout(() => (answering = false));
    }, true);
  }
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    return answering ? resume.call(this) : new Promise(() => {});
  };
}

// In the page: keeps the toy's state at the moment it starts, when the test hooks appear, as
// window.looppadsAtStart (the intro and the interstitial come and go by the page's clock, so a
// later read may come too late for them), and then fires 'looppadsstart' on the window.
function watchStart() {
  let hooks;
  Object.defineProperty(window, 'looppadsTest', {
    configurable: true,
    get: () => hooks,
    set(value) {
      hooks = value;
      window.looppadsAtStart = { intro: value.element('intro').shown, houseAd: value.element('houseAd').shown };
      dispatchEvent(new Event('looppadsstart'));
    },
  });
}

// Waits for the intro to go (4.5 s after start) and closes the interstitial over it; its
// closing reaches the toy as a deferred call, which brings the banner.
export async function passIntro(page) {
  await waitFor(page, () => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
  await tap(page, 'houseAd.close');
  await waitFor(page, () => !looppadsTest.element('houseAd').shown && looppadsTest.element('houseBanner').shown);
}

// Waits until `condition` (run in the page with `arg`) holds.
export function waitFor(page, condition, arg) {
  return page.waitForFunction(condition, arg, { timeout: patience });
}

// Waits for two more frames of the page: the toy's frame work, which runs first in a frame, has
// then run since the call.
export function nextFrames(page) {
  return page.evaluate((timeout) => new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('no frame drawn')), timeout);
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }), patience);
}

// Waits until the page has written `line` to its console (its messages reach the test on their
// own channel, not with the answer to the input that caused them).
export async function waitForLog(page, line) {
  const deadline = Date.now() + patience;
  while (!page.logs.some((l) => l.trim() === line)) {
    if (Date.now() > deadline) throw new Error(`no '${line}' on the console: ${JSON.stringify(page.logs)}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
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
  return page.evaluate(peakOfTheLast, frames);
}

// In the page: the largest sample of the last `frames` frames played.
export function peakOfTheLast(frames) {
  const ring = new Float32Array(looppadsTest.capture().samples);
  const ringFrames = ring.length / 2;
  const end = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
  let peak = 0;
  for (let f = Math.max(0, end - frames); f < end; f++) {
    const k = 2 * (f % ringFrames);
    peak = Math.max(peak, Math.abs(ring[k]), Math.abs(ring[k + 1]));
  }
  return peak;
}

export async function waitForFrames(page, frames) {
  await waitFor(page, (n) => Atomics.load(new Int32Array(looppadsTest.capture().written), 0) >= n, frames);
}

export function screenshotPath(name) {
  mkdirSync(screenshots, { recursive: true });
  return path.join(screenshots, name + '.png');
}

// In the page: how the worklet's output from its first sounding frame compares, over a second,
// with the decoded loop `sound` played from its start, for a pad switched on from silence. The
// restart that the first switch-on makes lets each loop rise over the mixer's fade (128
// frames, gain (k + 1) / 128 at frame k); from then on the loop plays untouched, sample for
// sample. Returns the counts and what the audio context says of itself.
export function playedLoopFromItsStart(sound) {
  const ring = new Float32Array(looppadsTest.capture().samples);
  const written = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
  const { left, right } = looppadsTest.decoded[sound];
  let onset = 0;
  while (onset < written && ring[2 * onset] === 0 && ring[2 * onset + 1] === 0) onset++;
  let first = 0;
  while (left[first] === 0 && right[first] === 0) first++;
  const rise = 128;
  const expected = (channel, k) => (k < rise ? Math.fround(channel[first + k] * ((k + 1) / rise)) : channel[first + k]);
  let mismatches = 0;
  let firstMismatch = -1;
  const frames = Math.min(48000, written - onset);
  for (let k = 0; k < frames; k++) {
    const ok = ring[2 * (onset + k)] === expected(left, k) && ring[2 * (onset + k) + 1] === expected(right, k);
    if (!ok && mismatches++ === 0) firstMismatch = k;
  }
  return { onset, first, frames, mismatches, firstMismatch, state: looppadsTest.audio.state, rate: looppadsTest.audio.sampleRate, blockFrames: Atomics.load(new Int32Array(looppadsTest.capture().written), 1), base: looppadsTest.audio.baseLatency };
}

// Each sound's length in frames, by name, as its FLAC file in the site gives it: the 36-bit
// count of samples a channel that ends the stream's first header block ("fLaC", the block's
// own 4-byte header, then 13 bytes of block sizes, rate, channels and sample size).
export function soundFrames() {
  const frames = {};
  for (const file of readdirSync(path.join(site, 'sounds')).filter((f) => f.endsWith('.flac'))) {
    const bytes = readFileSync(path.join(site, 'sounds', file));
    const at = 4 + 4 + 13;
    frames[file.slice(0, -'.flac'.length)] = (bytes[at] & 15) * 2 ** 32 + bytes.readUInt32BE(at + 1);
  }
  return frames;
}

// In the page: each decoded sound's length in frames, by name.
export function decodedFrames() {
  return Object.fromEntries(Object.entries(looppadsTest.decoded).map(([name, { left }]) => [name, left.length]));
}

// Of a jam's actions ("frame kind pad value"): its switches, and the frames anything falls on.
// Two playbacks of one jam may keep different but equal steps on one frame (a stutter's tick
// and its stop on the same frame are kept as the stop alone), never a switch or a frame moved.
export function landings(actions) {
  const switches = actions.filter((a) => a.split(' ')[1] === '0');
  const frames = [...new Set(actions.map((a) => Number(a.split(' ')[0])))].sort((a, b) => a - b);
  return { switches, frames };
}
