// The toy's page in a phone's browser: the same program as on the desktop, played with
// fingers and keys, its audio rendered in the worklet and read back sample by sample.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { centre, close, element, openToy, pad, playedFrames, recentPeak, screenshotPath, tap, touchTogether, toyUnderTest, waitForFrames } from './lib.mjs';

const toy = toyUnderTest();

describe('the page', { concurrency: true }, () => {
  test('is cross-origin isolated and draws the toy letterboxed at the phone pixel ratio', async () => {
    const page = await openToy(toy.browser, toy.url, {}, () => {
      window.fullScreenAsked = [];
      Element.prototype.requestFullscreen = function (options) {
        window.fullScreenAsked.push(options);
        return Promise.reject(new Error('not in a test'));
      };
    });
    const shape = await page.evaluate(() => {
      const c = document.getElementById('stage');
      return { isolated: crossOriginIsolated, width: c.width, height: c.height };
    });
    assert.equal(shape.isolated, true);
    assert.deepEqual([shape.width, shape.height], [Math.round(915 * 2.625), Math.round(412 * 2.625)]);
    // The 1280 x 800 layout fits the height: bars left and right, pads flush with the top.
    const first = await element(page, 'happer1');
    assert.ok(first.x > 100 && first.y >= 0 && first.y < 10, JSON.stringify(first));
    await page.waitForTimeout(300);
    await page.screenshot({ path: screenshotPath('phone-landscape') });
    // The first touch asks for full screen, once.
    await tap(page, 'colorchange');
    await tap(page, 'colorchange');
    assert.deepEqual(await page.evaluate(() => window.fullScreenAsked), [{ navigationUI: 'hide' }]);
    await page.setViewportSize({ width: 412, height: 915 });
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex');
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
    await page.waitForTimeout(300);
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
    for (const line of ['gen song 1', 'gen drums 1', 'gen song extras 1']) assert.ok(page.logs.some((l) => l.trim() === line), line + ' in ' + JSON.stringify(page.logs));
    await tap(page, 'stopgen');
    assert.equal((await element(page, 'stopgen')).shown, false);
    await close(page);
  });

  test('a random mix switches on the chosen number of pads at most', async () => {
    const page = await openToy(toy.browser, toy.url);
    await tap(page, 'num3');
    await page.waitForTimeout(100);
    await tap(page, 'randommix');
    const sounding = [];
    for (let n = 1; n <= 31; n++) if (!(await pad(page, n)).hup) sounding.push(n);
    assert.ok(sounding.length >= 1 && sounding.length <= 3 && !sounding.includes(31), JSON.stringify(sounding));
    await close(page);
  });

  test('the recorder plays typed keys back with their timing', async () => {
    const page = await openToy(toy.browser, toy.url);
    await page.keyboard.press('a');
    await page.waitForTimeout(400);
    await page.keyboard.press('s');
    assert.equal((await element(page, 'playarray')).shown, true);
    await tap(page, 'playarray');
    // Everything falls silent, then 'a' comes back at once and 's' 400 ms later.
    await page.waitForTimeout(150);
    assert.deepEqual([(await pad(page, 1)).hup, (await pad(page, 2)).hup], [false, true]);
    await page.waitForTimeout(600);
    assert.deepEqual([(await pad(page, 1)).hup, (await pad(page, 2)).hup], [false, false]);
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
    await waitForFrames(page, (await playedFrames(page)) + 30000);
    const quiet = await recentPeak(page, 24000);
    assert.ok(loud > 0.05 && quiet < loud * 0.8, `peak ${loud} -> ${quiet}`);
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
    const result = await page.evaluate(() => {
      const ring = new Float32Array(looppadsTest.capture().samples);
      const written = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
      const loop = looppadsTest.decoded.b9;
      const left = loop.getChannelData(0);
      const right = loop.getChannelData(1);
      let onset = 0;
      while (onset < written && ring[2 * onset] === 0 && ring[2 * onset + 1] === 0) onset++;
      let first = 0;
      while (left[first] === 0 && right[first] === 0) first++;
      // The restart that the first switch-on makes lets each loop rise over the mixer's fade
      // (128 frames, gain (k + 1) / 128 at frame k); from then on the loop plays untouched.
      const rise = 128;
      const expected = (channel, k) => (k < rise ? Math.fround(channel[first + k] * ((k + 1) / rise)) : channel[first + k]);
      let mismatches = 0;
      let firstMismatch = -1;
      const frames = Math.min(48000, written - onset);
      for (let k = 0; k < frames; k++) {
        const ok = ring[2 * (onset + k)] === expected(left, k) && ring[2 * (onset + k) + 1] === expected(right, k);
        if (!ok && mismatches++ === 0) firstMismatch = k;
      }
      return { onset, first, frames, mismatches, firstMismatch, state: looppadsTest.audio.state, blockFrames: Atomics.load(new Int32Array(looppadsTest.capture().written), 1), latency: looppadsTest.audio.outputLatency, base: looppadsTest.audio.baseLatency };
    });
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
      const stats = looppadsTest.audio.playbackStats;
      const before = stats ? stats.underrunEvents : null;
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
      return { before, after: stats ? looppadsTest.audio.playbackStats.underrunEvents : null };
    });
    console.log(`underruns: ${JSON.stringify(result)}`);
    assert.notEqual(result.before, null, 'the browser reports no playback statistics');
    assert.equal(result.after, result.before);
    await close(page);
  });
});
