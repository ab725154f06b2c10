// The toy's page in a phone's browser: the same program as on the desktop, played with
// fingers and keys, its audio rendered in the worklet and read back sample by sample.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { centre, close, element, nextFrames, openToy, pad, pagesAtOnce, phone, playedFrames, playedLoopFromItsStart, recentPeak, screenshotPath, tap, touchTogether, toyUnderTest, waitFor, waitForFrames, waitForLog } from './lib.mjs';

const toy = toyUnderTest();
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// In the page: how the screenshot `shown` differs from the screenshot `plain` multiplied by
// `colour` (#rrggbb), both PNG in base64, outside the rectangle `over` (device pixels): the
// largest difference of a channel and where it is, and the share of pixels more than 2 apart.
async function multipliedBy({ plain, shown, colour, over }) {
  const pixels = async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, bitmap.width, bitmap.height);
  };
  const [a, b] = [await pixels(plain), await pixels(shown)];
  const c = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  let worst = { steps: 0 };
  let apart = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
    if (x >= over.x && x < over.x + over.w && y >= over.y && y < over.y + over.h) continue;
    let most = 0;
    for (let k = 0; k < 3; k++) {
      const steps = Math.abs(b.data[i + k] - Math.round((a.data[i + k] * c[k]) / 255));
      most = Math.max(most, steps);
      if (steps > worst.steps) worst = { steps, x, y, plain: a.data[i + k], shown: b.data[i + k] };
    }
    if (most > 2) apart++;
  }
  return { ...worst, apart: apart / (a.width * a.height) };
}

// In the page, for the recorder: when each key is released; once armed, when the next touch
// comes and the pads' state just after the toy has handled it, then when pads 1 and 2 are first
// seen playing (looked at between the page's tasks: never before they play, at most a little after).
function watchRhythm() {
  window.rhythm = { released: {}, played: {} };
  // A listener captured on the window runs before the toy's own; one bubbling to it, after.
  addEventListener('keyup', (e) => (rhythm.released[e.key] = performance.now()), true);
  addEventListener('touchstart', () => rhythm.armed && (rhythm.touched = performance.now()), true);
  addEventListener('touchstart', () => {
    if (!rhythm.armed) return;
    rhythm.armed = false;
    rhythm.atTouch = [1, 2].map((n) => looppadsTest.pad(n).hup);
    const look = () => {
      for (const n of [1, 2]) if (!(n in rhythm.played) && !looppadsTest.pad(n).hup) rhythm.played[n] = performance.now();
      if (!(2 in rhythm.played)) setTimeout(look, 0);
    };
    look();
  });
}

describe('the page', { concurrency: pagesAtOnce }, () => {
  test('needs no isolation and draws the toy letterboxed at the phone pixel ratio', async () => {
    const page = await openToy(toy.browser, toy.url, {}, () => {
      window.fullScreenAsked = [];
      Element.prototype.requestFullscreen = function (options) {
        window.fullScreenAsked.push(options);
        return Promise.reject(new Error('not in a test'));
      };
    });
    const shape = await page.evaluate(() => {
      const c = document.getElementById('stage');
      return { isolated: crossOriginIsolated, shared: typeof SharedArrayBuffer, width: c.width, height: c.height };
    });
    // Served as any static server serves files: no isolation, so no shared memory either.
    assert.deepEqual([shape.isolated, shape.shared], [false, 'undefined']);
    assert.deepEqual([shape.width, shape.height], [Math.round(915 * 2.625), Math.round(412 * 2.625)]);
    // The phone's 1446 x 800 layout fits the height: bars left and right, pads flush with the
    // top, each a fingertip wide (44 CSS px) and more.
    const first = await element(page, 'happer1');
    assert.ok(first.x > 60 && first.y >= 0 && first.y < 10 && first.w >= 44, JSON.stringify(first));
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-landscape') });
    // The first touch asks for full screen, once.
    await tap(page, 'colorchange');
    await tap(page, 'colorchange');
    assert.deepEqual(await page.evaluate(() => window.fullScreenAsked), [{ navigationUI: 'hide' }]);
    await page.setViewportSize({ width: 412, height: 915 });
    await waitFor(page, () => getComputedStyle(document.getElementById('turn')).display === 'flex');
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-upright') });
    await close(page);
  });

  test('two fingers on two pads switch both in the same touch', async () => {
    const page = await openToy(toy.browser, toy.url);
    await touchTogether(page, [await centre(page, 'happer3'), await centre(page, 'happer20')]);
    assert.deepEqual([await pad(page, 3), await pad(page, 20)], [
      { volume: 1, hup: false },
      { volume: 1, hup: false },
    ]);
    assert.deepEqual(await pad(page, 4), { volume: 0, hup: true });
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-two-pads') });
    // The same pad under two fingers switches twice: on, then off again.
    await touchTogether(page, [await centre(page, 'happer7'), await centre(page, 'happer7')]);
    assert.deepEqual(await pad(page, 7), { volume: 0, hup: true });
    await close(page);
  });

  test('a desktop browser plays with the mouse, with the hand pointer over buttons', async () => {
    const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false, userAgent: undefined };
    const page = await openToy(toy.browser, toy.url, desktop);
    const p = await centre(page, 'happer6');
    await page.mouse.move(p.x, p.y);
    assert.equal(await page.evaluate(() => document.getElementById('stage').style.cursor), 'pointer');
    await page.mouse.click(p.x, p.y);
    assert.equal((await pad(page, 6)).hup, false);
    await page.mouse.move(2, 2);
    assert.equal(await page.evaluate(() => document.getElementById('stage').style.cursor), '');
    await close(page);
  });

  test('hardware keys play the pads through the key map', async () => {
    const page = await openToy(toy.browser, toy.url);
    for (const key of ['a', 'Shift+S', ',', '1']) await page.keyboard.press(key);
    const pads = await Promise.all([1, 2, 17, 28, 3].map((n) => pad(page, n)));
    assert.deepEqual(pads.map((p) => p.hup), [false, false, false, false, true]);
    await page.keyboard.press('Enter');
    assert.deepEqual((await Promise.all([1, 2, 17, 28].map((n) => pad(page, n)))).map((p) => p.hup), [true, true, true, true]);
    await close(page);
  });

  test('the song maker starts with one click and writes its choices to the console', async () => {
    const page = await openToy(toy.browser, toy.url);
    await tap(page, 'songgen');
    assert.equal((await element(page, 'stopgen')).shown, true);
    const sounding = [];
    for (let n = 1; n <= 31; n++) if (!(await pad(page, n)).hup) sounding.push(n);
    assert.ok(sounding.length >= 1 && sounding.length <= 3, JSON.stringify(sounding));
    for (const line of ['gen song 1', 'gen drums 1', 'gen song extras 1']) await waitForLog(page, line);
    await tap(page, 'stopgen');
    assert.equal((await element(page, 'stopgen')).shown, false);
    await close(page);
  });

  test('a random mix switches on the chosen number of pads at most', async () => {
    const page = await openToy(toy.browser, toy.url);
    await tap(page, 'num3');
    // The toy reads the chosen number in its frame work.
    await nextFrames(page);
    await tap(page, 'randommix');
    const sounding = [];
    for (let n = 1; n <= 31; n++) if (!(await pad(page, n)).hup) sounding.push(n);
    assert.ok(sounding.length >= 1 && sounding.length <= 3 && !sounding.includes(31), JSON.stringify(sounding));
    await close(page);
  });

  test('the recorder plays typed keys back with their timing', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchRhythm);
    await page.keyboard.press('a');
    await waitFor(page, () => performance.now() - rhythm.released.a >= 1000);
    await page.keyboard.press('s');
    assert.equal((await element(page, 'playarray')).shown, true);
    await page.evaluate(() => (rhythm.armed = true));
    await tap(page, 'playarray');
    await waitFor(page, () => 2 in rhythm.played);
    const r = await page.evaluate(() => rhythm);
    const typed = r.released.s - r.released.a;
    const a = r.played[1] - r.touched;
    const s = r.played[2] - r.touched;
    const seen = JSON.stringify({ typed, a, s, played: r.played[2] - r.played[1] });
    console.log(`rhythm: ${seen}`);
    // Everything falls silent at the touch, then 'a' comes back at once and 's' as long after
    // the touch as it was typed after 'a'. Never sooner: the toy keeps the times of the
    // recording and of its timers in whole milliseconds, which makes up to 2 ms, and 1 ms more
    // covers the microseconds between these listeners and the toy's own. Late by 600 ms at
    // most: on two cores kept busy by six other processes and a build, 'a' came up to 250 ms
    // after the touch and 's' up to 220 ms after its time; 600 ms stays well short of the
    // second typed, so 'a' held back for its interval, or 's' for twice its own, fails.
    assert.deepEqual(r.atTouch, [true, true]);
    assert.ok(a <= 600, seen);
    assert.ok(s >= typed - 3 && s <= typed + 600, seen);
    await close(page);
  });

  test('the volume view opens and a dragged knob turns its pad down', async () => {
    const page = await openToy(toy.browser, toy.url);
    const start = await playedFrames(page);
    await tap(page, 'happer5');
    await waitForFrames(page, start + 36000);
    const loud = await recentPeak(page, 24000);
    await tap(page, 'vcontrol');
    const knob = await element(page, 'volume_mc5');
    assert.equal(knob.shown, true);
    const from = { x: knob.x + knob.w / 2, y: knob.y + knob.h / 2 };
    const cdp = await page.context().newCDPSession(page);
    const point = (y) => [{ x: from.x, y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from.y) });
    for (let step = 1; step <= 5; step++) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(from.y + step * 6) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
    const moved = await element(page, 'volume_mc5');
    assert.ok(moved.y > knob.y + 5, `${knob.y} -> ${moved.y}`);
    // The knob sets its pad's volume in the toy's frame work; the sound measured starts after it.
    await nextFrames(page);
    await waitForFrames(page, (await playedFrames(page)) + 30000);
    const quiet = await recentPeak(page, 24000);
    assert.ok(loud > 0.05 && quiet < loud * 0.8, `peak ${loud} -> ${quiet}`);
    await close(page);
  });

  test('each skin multiplies the whole screen by its colour', async () => {
    const page = await openToy(toy.browser, toy.url);
    const layout = JSON.parse(readFileSync(path.join(root, 'assets/layout-phone.json'), 'utf8'));
    const colour = (name) => layout.elements.find((e) => e.name === name).look.fill;
    // The toy at rest: nothing moves on it but the skin. The banner lies over the skins.
    const banner = await element(page, 'houseBanner');
    const k = phone.deviceScaleFactor, margin = 4;
    const over = { x: (banner.x - margin) * k, y: (banner.y - margin) * k, w: (banner.w + 2 * margin) * k, h: (banner.h + 2 * margin) * k };
    await nextFrames(page);
    const plain = (await page.screenshot({ path: screenshotPath('phone-skin-none') })).toString('base64');
    for (const skin of ['skingreen', 'skinyellow', 'skinpurple', 'skinblack', 'skinred']) {
      await tap(page, 'colorchange');
      assert.equal((await element(page, skin)).shown, true, skin);
      await nextFrames(page);
      const shown = (await page.screenshot({ path: screenshotPath('phone-' + skin) })).toString('base64');
      const worst = await page.evaluate(multipliedBy, { plain, shown, colour: colour(skin), over });
      // The edges of labels and strokes over a lit layer are set on a layer of their own,
      // whose rounding parts a faint pixel by up to about 15 steps: a few pixels in a thousand.
      assert.ok(worst.steps <= 16 && worst.apart < 0.005, `${skin}: ${JSON.stringify(worst)}`);
    }
    await close(page);
  });
});

// Sound checks run one at a time, so that no other page competes for the processor.
describe('the sound', () => {
  test('a tap on a pad from silence plays that pad loop sample for sample from its start, after the restart rise', async () => {
    const page = await openToy(toy.browser, toy.url);
    const before = await playedFrames(page);
    await tap(page, 'happer9');
    await waitForFrames(page, before + 48000 * 2);
    const result = await page.evaluate(playedLoopFromItsStart, 'b9');
    console.log(`audio: ${JSON.stringify(result)}`);
    assert.equal(result.state, 'running');
    assert.equal(result.frames, 48000);
    assert.equal(result.mismatches, 0, JSON.stringify(result));
    await close(page);
  });

  test('a busy main thread does not make the audio drop out', async () => {
    const page = await openToy(toy.browser, toy.url);
    await tap(page, 'happer12');
    await waitForFrames(page, 4800);
    const result = await page.evaluate(async () => {
      const stats = () => looppadsTest.audio.playbackStats;
      if (!stats()) return { before: null };
      const before = stats().underrunEvents;
      const start = performance.now();
      // 50 ms of work in every 200 ms, for three seconds.
      await new Promise((resolve) => {
        const timer = setInterval(() => {
          const t = performance.now();
          while (performance.now() - t < 50);
          if (performance.now() - start > 3000) {
            clearInterval(timer);
            resolve();
          }
        }, 200);
      });
      // The browser renews the statistics once a second: the reading that counts is the first
      // one after the busy seconds.
      const last = stats().totalDuration;
      while (stats().totalDuration === last) await new Promise((resolve) => setTimeout(resolve, 50));
      const after = stats();
      return { before, after: after.underrunEvents, underrunSeconds: after.underrunDuration, seconds: after.totalDuration };
    });
    console.log(`underruns: ${JSON.stringify(result)}`);
    assert.notEqual(result.before, null, 'the browser reports no playback statistics');
    assert.equal(result.after, result.before);
    await close(page);
  });
});
