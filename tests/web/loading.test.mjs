// What a phone user sees while the toy loads and when its sound cannot start: the loading
// screen's bar, the toy up before its sounds and each sound joining its loop as it comes, a
// failed file named with Try again, the notice that the sound does not play;
// and a cancelled touch that leaves no complaint in the console.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { close, openToy, pad, passIntro, phonePage, playedFrames, recentPeak, screenshotPath, site, tap, toyUnderTest, touchTogether, centre, waitFor, waitForFrames } from './lib.mjs';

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

  test('the loading screen shows the toy name and a bar of the program received, to the start', async () => {
    // Held back: the program's module; the bar stands at the script's share of the program.
    const program = Object.keys(sizes).filter((file) => file === 'looppads.js' || file.endsWith('.wasm'));
    const everything = program.reduce((sum, file) => sum + sizes[file][0], 0);
    const scriptOnly = Math.floor((100 * sizes['looppads.js'][0]) / everything);
    const page = await loadingPage(toy, new Set(['looppads.wasm']));
    await page.waitForFunction(
      (low) => {
        const now = Number(document.getElementById('bar').getAttribute('aria-valuenow'));
        const last = window.lastShare;
        window.lastShare = now;
        return now >= low && now === last;
      },
      1,
      { polling: 300 },
    );
    const percent = await shown(page);
    assert.ok(percent >= 1 && percent <= scriptOnly, `${percent}% of the program (the script is ${scriptOnly}%)`);
    assert.match(await page.textContent('#status'), /Zumblox 2/);
    assert.match(await page.textContent('#message'), new RegExp(`${percent}%`));
    await page.screenshot({ path: screenshotPath('loading-program') });
    page.release();
    await page.waitForFunction(() => document.getElementById('status').hidden);
    await page.context().close();
  });

  // On a line where no sound has come yet, the toy's own screen is up, the intro over it; a pad
  // switched on then, its loop silent, comes in at its loop's running position the moment its
  // sound arrives: what plays from then on is the loop, sample for sample, from where every loop
  // stands since the restart that the switch made.
  test('the toy shows before any sound has arrived, and a pad switched on before its sound comes in where its loop stands', async () => {
    const page = await openToy(toy.browser, toy.url, { held: sounds }, [], false);
    assert.deepEqual(await page.evaluate(() => window.looppadsAtStart), { intro: true, houseAd: false });
    assert.ok(await page.evaluate(() => document.getElementById('status').hidden), 'the loading screen has gone');
    await page.screenshot({ path: screenshotPath('loading-no-sound-yet') });
    assert.equal(await page.evaluate(() => looppadsTest.soundsIn), undefined, 'no sound is in');

    // Every sound but pad 9's comes; the intro passes; pad 9 is switched on, silent.
    for (const file of sounds) if (file !== 'sounds/b9.opus') await page.release(file);
    await passIntro(page);
    await page.screenshot({ path: screenshotPath('loading-pad-9-coming') });
    const before = await playedFrames(page);
    await tap(page, 'happer9');
    assert.equal((await pad(page, 9)).hup, false, "pad 9 is on");
    const after = await playedFrames(page);
    await waitForFrames(page, after + 24000);
    assert.equal(await recentPeak(page, 24000), 0, 'pad 9 is silent while its sound is away');

    await page.release('sounds/b9.opus');
    // A second and its rise played from the first frame it sounds.
    await waitFor(page, (after) => {
      const ring = new Float32Array(looppadsTest.capture().samples);
      const written = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
      let onset = after;
      while (onset < written && ring[2 * onset] === 0 && ring[2 * onset + 1] === 0) onset++;
      return onset < written && written >= onset + 128 + 48000;
    }, after);
    const result = await page.evaluate(
      ({ before, after }) => {
        const ring = new Float32Array(looppadsTest.capture().samples);
        const ringFrames = ring.length / 2;
        const written = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
        const at = (f) => 2 * (f % ringFrames);
        let onset = after;
        while (onset < written && ring[at(onset)] === 0 && ring[at(onset) + 1] === 0) onset++;
        const { left, right } = looppadsTest.decoded.b9;
        const length = left.length;
        // Past the join's rise, the loop as it would play from position p at the onset.
        const rise = 128;
        const matches = (p, frames) => {
          let mismatches = 0;
          for (let k = rise; k < rise + frames; k++) {
            const q = (p + k) % length;
            if (ring[at(onset + k)] !== left[q] || ring[at(onset + k) + 1] !== right[q]) mismatches++;
          }
          return mismatches;
        };
        // The restart came between the frames played before and after the tap (the record of
        // what played runs behind the mix: by a few quanta, a quarter of a second allowed on a
        // busy machine): the loop stood between about onset - after and onset - before frames
        // into its length.
        const lag = 12000;
        let position = -1;
        for (let p = onset - after - lag; p <= onset - before && position < 0; p++) if (matches(p % length, 64) === 0) position = p % length;
        return { onset, before, after, position, mismatches: position < 0 ? -1 : matches(position, 48000) };
      },
      { before, after },
    );
    assert.ok(result.position >= 0, `the loop comes in where it stands: ${JSON.stringify(result)}`);
    assert.equal(result.mismatches, 0, JSON.stringify(result));
    await close(page);
  });

  // A file that does not arrive: a sound refused by the server or its connection lost (named
  // over the toy, which goes on), or the program's module refused (named on the loading screen).
  const failures = [
    { file: 'sounds/b7.opus', how: 'the server refuses a sound', answer: (route) => route.fulfill({ status: 404, body: 'not found' }), says: /sounds\/b7\.opus did not arrive \(the server answered 404\)/ },
    { file: 'sounds/b7.opus', how: 'the connection drops', answer: (route) => route.abort('connectionreset'), says: /sounds\/b7\.opus did not arrive\. Check the connection, then try again\./ },
    { file: 'looppads.wasm', how: 'the server refuses the program', answer: (route) => route.fulfill({ status: 503, body: 'busy' }), says: /looppads\.wasm did not arrive \(the server answered 503\)/ },
  ];
  for (const c of failures.filter((f) => !f.file.startsWith('sounds/'))) {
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
  for (const c of failures.filter((f) => f.file.startsWith('sounds/'))) {
    test(`when ${c.how}, the toy plays on, names the file, and Try again brings the sound`, async () => {
      const page = await openToy(toy.browser, toy.url, { held: [c.file] }, [], false);
      let asked = 0;
      page.on('request', (request) => (asked += request.url().endsWith(c.file)));
      await page.release(c.file, c.answer);
      await page.waitForFunction(() => !document.getElementById('soundfailed').hidden);
      assert.match(await page.textContent('#soundfailed'), c.says);
      assert.ok(await page.evaluate(() => document.getElementById('status').hidden), 'the toy is still up');
      const button = page.locator('#soundfailed button');
      assert.ok((await button.boundingBox()).height >= 44, 'Try again is a fingertip tall');
      await page.screenshot({ path: screenshotPath('sound-failed') });
      await button.click();
      await page.waitForFunction(() => looppadsTest.soundsIn === true);
      assert.ok(await page.evaluate(() => document.getElementById('soundfailed').hidden));
      assert.ok(asked >= 1, 'asked for again');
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
