// What a phone user sees while the toy loads and when its sound cannot start: the loading
// screen's bar, a failed file named with Try again, the notice that the sound does not play;
// and a cancelled touch that leaves no complaint in the console.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { close, openToy, phonePage, screenshotPath, site, tap, toyUnderTest, touchTogether, centre, waitFor } from './lib.mjs';

const sizes = JSON.parse(readFileSync(path.join(site, 'site.json'), 'utf8')).files;
const sounds = Object.keys(sizes).filter((file) => file.startsWith('sounds/'));

// A page on the toy whose program module and sound files wait in `held` (a set of paths)
// until released.
async function loadingPage(toy, held) {
  const page = await phonePage(toy.browser, 'block');
  const waiting = new Map();
  await page.route(/\/(looppads\.wasm|sounds\/[^/]+\.opus)$/, (route) => {
    const file = new URL(route.request().url()).pathname.slice(1);
    if (held.has(file)) waiting.set(file, route);
    else route.continue();
  });
  page.release = () => {
    for (const route of waiting.values()) route.continue();
    held.clear();
  };
  await page.goto(toy.url);
  return page;
}

const shown = (page) => page.evaluate(() => Number(document.getElementById('bar').getAttribute('aria-valuenow')));

describe('loading', () => {
  const toy = toyUnderTest();

  test('the loading screen shows the toy name and a bar of the bytes received and decoded, to the start', async () => {
    // Held back: the program's module, before any sound is asked for; the largest sounds,
    // three quarters of their bytes; then the smallest, a twelfth of them.
    const bySize = [...sounds].sort((a, b) => sizes[b][0] - sizes[a][0]);
    const total = sounds.reduce((sum, file) => sum + sizes[file][0], 0);
    const heldBytes = (share, order) => {
      const held = new Set();
      for (let bytes = 0; bytes < total * share; ) {
        const file = order[held.size];
        held.add(file);
        bytes += sizes[file][0];
      }
      return held;
    };
    const program = ['looppads.js', 'looppads.wasm'].map((file) => sizes[file][0]);
    const everything = Object.keys(sizes)
      .filter((file) => file === 'looppads.js' || file.endsWith('.wasm') || file.startsWith('sounds/'))
      .reduce((sum, file) => sum + sizes[file][0], 0);
    const scriptOnly = Math.floor((85 * program[0]) / everything);
    const stages = [
      { held: new Set(['looppads.wasm']), name: 'loading-program', low: 1, high: scriptOnly },
      { held: heldBytes(0.75, bySize), name: 'loading-30', low: 15, high: 45 },
      { held: heldBytes(1 / 12, [...bySize].reverse()), name: 'loading-90', low: 80, high: 97 },
    ];
    for (const stage of stages) {
      const page = await loadingPage(toy, new Set(stage.held));
      // Everything not held has arrived and been decoded: the bar stands still.
      await page.waitForFunction(
        (low) => {
          const now = Number(document.getElementById('bar').getAttribute('aria-valuenow'));
          const last = window.lastShare;
          window.lastShare = now;
          return now >= low && now === last;
        },
        stage.low,
        { polling: 300 },
      );
      const percent = await shown(page);
      assert.ok(percent >= stage.low && percent <= stage.high, `${stage.name}: ${percent}%`);
      assert.match(await page.textContent('#status'), /Zumblox 2/);
      assert.match(await page.textContent('#message'), new RegExp(`${percent}%`));
      await page.screenshot({ path: screenshotPath(stage.name) });
      page.release();
      await page.waitForFunction(() => document.getElementById('status').hidden);
      await page.context().close();
    }
  });

  // A file that does not arrive: a sound refused by the server or its connection lost, or the
  // program's module refused.
  const failures = [
    { file: 'sounds/b7.opus', how: 'the server refuses a sound', answer: (route) => route.fulfill({ status: 404, body: 'not found' }), says: /sounds\/b7\.opus did not arrive \(the server answered 404\)/ },
    { file: 'sounds/b7.opus', how: 'the connection drops', answer: (route) => route.abort('connectionreset'), says: /sounds\/b7\.opus did not arrive\. Check the connection, then try again\./ },
    { file: 'looppads.wasm', how: 'the server refuses the program', answer: (route) => route.fulfill({ status: 503, body: 'busy' }), says: /looppads\.wasm did not arrive \(the server answered 503\)/ },
  ];
  for (const c of failures) {
    test(`when ${c.how}, the page names the file and Try again starts the toy`, async () => {
      const page = await phonePage(toy.browser, 'block');
      let refused = 0;
      await page.route('**/' + c.file, (route) => (refused++ === 0 ? c.answer(route) : route.continue()));
      await page.goto(toy.url);
      await page.waitForFunction(() => document.getElementById('status').className === 'error');
      assert.match(await page.textContent('#message'), c.says);
      assert.ok(await page.isVisible('#retry'));
      assert.ok((await page.locator('#retry').boundingBox()).height >= 44, 'Try again is a fingertip tall');
      await page.click('#retry');
      await page.waitForFunction(() => document.getElementById('status').hidden);
      assert.equal(refused, 2);
      await page.context().close();
    });
  }
});

describe('the sound', () => {
  const toy = toyUnderTest();

  // After the taps that close the interstitial the sound is asked for; the browser keeps the
  // context suspended, or refuses.
  const refusals = [
    { how: 'stays suspended', resume: () => new Promise(() => {}), says: /No sound: the browser has not started the toy’s sound\. Turn the phone’s sound on, then tap the screen\./ },
    { how: 'is refused', resume: () => Promise.reject(new DOMException('no output device', 'NotAllowedError')), says: /No sound: the browser did not let the toy play \(no output device\)\. Tap the screen to try again\./ },
  ];
  for (const c of refusals) {
    test(`when the sound ${c.how} after a tap, the page says so over the toy`, async () => {
      const init = [
        `Object.defineProperty(BaseAudioContext.prototype, 'state', { get: () => 'suspended' });
         AudioContext.prototype.resume = ${c.resume.toString()};`,
      ];
      const page = await openToy(toy.browser, toy.url, {}, init.map((source) => ({ content: source })));
      await page.waitForFunction(() => !document.getElementById('nosound').hidden);
      const said = await page.textContent('#nosound');
      assert.match(said, c.says);
      assert.doesNotMatch(said, /\.js|\.wasm|scripts\//);
      if (c.how === 'stays suspended') await page.screenshot({ path: screenshotPath('no-sound') });
      await close(page);
    });
  }

  test('closing the interstitial with Escape before any touch says nothing of the sound, which the next touch starts', async () => {
    const page = await openToy(toy.browser, toy.url, {}, [], false);
    await waitFor(page, () => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
    await page.keyboard.press('Escape');
    await waitFor(page, () => !looppadsTest.element('houseAd').shown);
    // Well past the moment when a sound asked for and not started is told of.
    await waitFor(page, (from) => performance.now() - from > 3000, await page.evaluate(() => performance.now()));
    assert.deepEqual(await page.evaluate(() => [document.getElementById('nosound').hidden, looppadsTest.audio.state]), [true, 'suspended']);
    await tap(page, 'happer3');
    await waitFor(page, () => looppadsTest.audio.state === 'running');
    assert.equal(await page.evaluate(() => document.getElementById('nosound').hidden), true);
    await close(page);
  });

  test('a cancelled touch leaves nothing on the console', async () => {
    const page = await openToy(toy.browser, toy.url);
    const cdp = await page.context().newCDPSession(page);
    const entries = [];
    cdp.on('Log.entryAdded', ({ entry }) => entries.push(entry.text));
    await cdp.send('Log.enable');
    const p = await centre(page, 'happer3');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    // A touch after it: the console has had its say on the cancel by the time this lands.
    await touchTogether(page, [await centre(page, 'happer4')]);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.deepEqual(entries.filter((text) => /touchcancel/i.test(text)), []);
    assert.deepEqual(page.logs.filter((text) => /touchcancel/i.test(text)), []);
    await cdp.detach();
    await close(page);
  });
});
