// A jam on the page: played by touch, shared through SHARE MY JAM, and the link opened in a fresh
// browser context, which offers PLAY JAM and plays it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { centre, close, element, landings, nextFrames, openToy, pad, pagesAtOnce, screenshotPath, tap, toyUnderTest, waitFor } from './lib.mjs';

const toy = toyUnderTest();

// In the page: no share sheet (as most desktop browsers), and a clipboard that keeps what it is
// given for the test to read.
function clipboardOnly() {
  window.copied = [];
  Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
  Object.defineProperty(navigator, 'clipboard', {
    value: { writeText: async (text) => window.copied.push(text) },
    configurable: true,
  });
}

// In the page: a share sheet that keeps what it is given.
function shareSheet() {
  window.sheet = [];
  Object.defineProperty(navigator, 'share', {
    value: async (data) => window.sheet.push(data),
    configurable: true,
  });
}

// A finger put down on the element's centre, moved down by `dy` CSS px in `steps`, and lifted.
async function drag(page, name, dy, steps) {
  const from = await centre(page, name);
  const cdp = await page.context().newCDPSession(page);
  const at = (k) => [{ x: from.x, y: from.y + (dy * k) / steps, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let k = 1; k <= steps; k++) {
    await nextFrames(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(k) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// What the screen and the sound say of every pad: sounding, lit.
function padsNow() {
  const out = [];
  for (let n = 1; n <= 31; n++) out.push([looppadsTest.pad(n).volume, looppadsTest.element('gg' + n).shown]);
  return JSON.stringify(out);
}

// In the page: a fingerprint of each 1024-frame block of what played from the audio context's
// frame `from`, for `frames` frames (the bits of its samples summed), or null while some of it
// has not played yet or has left the capture's ring.
function playedFrom([from, frames]) {
  const c = looppadsTest.capture();
  const ring = new Float32Array(c.samples);
  const bits = new Uint32Array(c.samples);
  const ringFrames = ring.length / 2;
  const written = Atomics.load(new Int32Array(c.written), 0);
  const start = from - c.firstFrame;
  if (start < Math.max(0, written - ringFrames) || start + frames > written) return null;
  const blocks = [];
  let loud = 0;
  for (let b = 0; b < frames; b += 1024) {
    let sum = 0;
    for (let f = b; f < Math.min(b + 1024, frames); f++) {
      const k = 2 * ((start + f) % ringFrames);
      sum = (sum + bits[k] * 3 + bits[k + 1]) >>> 0;
      loud = Math.max(loud, Math.abs(ring[k]));
    }
    blocks.push(sum);
  }
  return { blocks, loud };
}

async function share(page) {
  await tap(page, 'sharey');
  await waitFor(page, () => looppadsTest.element('sharejam').shown);
  await nextFrames(page);
  await page.screenshot({ path: screenshotPath('phone-share-my-jam') });
  await tap(page, 'sharejam');
}

describe('a shared jam', { concurrency: pagesAtOnce }, () => {
  test('a jam by touch is copied as a link, which a fresh context offers with PLAY JAM and plays', async () => {
    const page = await openToy(toy.browser, toy.url, {}, [clipboardOnly]);
    const pause = (ms) => page.waitForTimeout(ms);  // the rhythm of the player, not a wait for a result
    await tap(page, 'happer5');
    await pause(700);
    await tap(page, 'happer12');
    await pause(500);
    await tap(page, 'vcontrol');
    await drag(page, 'volume_mc5', 12, 6);
    await tap(page, 'studderControl');
    await tap(page, 'studderHold.blinker12');
    await pause(900);
    await tap(page, 'studderHold.blinkerstop12');
    await tap(page, 'randommix');
    await pause(800);
    await tap(page, 'syncer');
    await pause(600);
    await tap(page, 'happer31');
    await pause(400);
    const expected = await page.evaluate(padsNow);

    await share(page);
    await waitFor(page, () => looppadsTest.element('jamnotice').shown && window.copied.length === 1);
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-jam-copied') });
    const link = await page.evaluate(() => window.copied[0]);
    assert.match(link, /^https:\/\/[^#]+#jam=j1\.[A-Za-z0-9_-]+$/);
    console.log(`the page's jam link: ${link.length} characters`);

    const { kept, actions } = await page.evaluate(() => looppadsTest.jam());

    const other = await openToy(toy.browser, toy.url, { fragment: link.slice(link.indexOf('#')) });
    await waitFor(other, () => looppadsTest.element('playjam').shown);
    await nextFrames(other);
    await other.screenshot({ path: screenshotPath('phone-play-jam') });
    await tap(other, 'playjam');
    assert.equal((await element(other, 'playjam')).shown, false);
    await waitFor(other, (want) => {
      const out = [];
      for (let n = 1; n <= 31; n++) out.push([looppadsTest.pad(n).volume, looppadsTest.element('gg' + n).shown]);
      return JSON.stringify(out) === want;
    }, expected);
    assert.equal((await element(other, 'vcontrol')).shown, false, 'the volume view opened as in the jam');

    // The sound of the jam, sample for sample, from the restart it starts on: from the link's
    // last action on the pages go on alike, so a second past it is enough.
    await waitFor(other, () => !looppadsTest.jam().playing);
    const played = await other.evaluate(() => looppadsTest.jam().played);
    // What the fresh page kept of the playback, every action on the frame it was heard on, is
    // the jam of the link.
    assert.deepEqual(landings((await other.evaluate(() => looppadsTest.jam())).actions), landings(actions));
    console.log(`the page's jam: ${JSON.stringify({ code: link.slice(link.indexOf('#jam=') + 5), actions })}`);
    const frames = Math.round((await page.evaluate(() => looppadsTest.audio.currentTime)) * 48000) - kept - 48000;
    assert.ok(frames > 5 * 48000, `the jam lasts ${frames} frames`);
    const heard = await page.evaluate(playedFrom, [kept, frames]);
    assert.ok(heard, 'the jam is still in the first page\'s capture');
    await waitFor(other, (want) => looppadsTest.capture() && Atomics.load(new Int32Array(looppadsTest.capture().written), 0) + looppadsTest.capture().firstFrame >= want, played + frames);
    const replayed = await other.evaluate(playedFrom, [played, frames]);
    assert.ok(heard.loud > 0.01, 'the jam is heard');
    const differs = heard.blocks.findIndex((sum, i) => replayed.blocks[i] !== sum);
    assert.equal(differs, -1, `the same sound, sample for sample: the first block that differs starts ${(differs * 1024) / 48000} s into the jam`);
    await close(other);
    await close(page);
  });

  test('with a share sheet the link goes to it; a damaged link says so and the toy plays on', async () => {
    const page = await openToy(toy.browser, toy.url, {}, [shareSheet]);
    await tap(page, 'happer3');
    await tap(page, 'sharey');
    await tap(page, 'sharejam');
    await waitFor(page, () => window.sheet.length === 1);
    assert.match((await page.evaluate(() => window.sheet[0].url)), /#jam=j1\./);
    assert.equal((await element(page, 'jamnotice')).shown, false);

    const damaged = await openToy(toy.browser, toy.url, { fragment: '#jam=j1.AAAAhello' });
    await waitFor(damaged, () => looppadsTest.element('jamnotice').shown);
    assert.equal((await element(damaged, 'playjam')).shown, false);
    await tap(damaged, 'happer9');
    assert.equal((await pad(damaged, 9)).hup, false, 'the toy plays on');
    await close(damaged);
    await close(page);
  });
});
