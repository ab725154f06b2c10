// The app shell in the page: the intro and the house ads, the links through the browser's
// opener, keep-awake, the soft keyboard, and the end of the toy on going to the background.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { close, element, nextFrames, openToy, pad, pagesAtOnce, patience, phone, screenshotPath, tap, toyUnderTest, waitFor } from './lib.mjs';

const toy = toyUnderTest();

// Records what the page asks of window.open and of the wake lock, and lets the test hide the
// page as a phone does when the user leaves the browser.
function watchBrowser() {
  window.opened = [];
  window.open = (...args) => {
    window.opened.push(args);
    return null;
  };
  window.wakeLocks = [];
  Object.defineProperty(navigator, 'wakeLock', {
    value: {
      request: async (type) => {
        const sentinel = new EventTarget();
        sentinel.released = false;
        sentinel.release = async () => {
          sentinel.released = true;
          sentinel.dispatchEvent(new Event('release'));
        };
        window.wakeLocks.push({ type, sentinel });
        return sentinel;
      },
    },
  });
  window.hidePage = () => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

describe('the shell', { concurrency: pagesAtOnce }, () => {
  test('the intro covers the start, the interstitial comes over it and its closing brings the banner', async () => {
    const page = await openToy(toy.browser, toy.url, {}, [], false);
    assert.deepEqual(await page.evaluate(() => window.looppadsAtStart), { intro: true, houseAd: false });
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-intro') });
    await waitFor(page, () => looppadsTest.element('houseAd').shown);
    await waitFor(page, () => !looppadsTest.element('intro').shown);
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-interstitial') });
    // The sound waits for the first touch. The interstitial holds every touch: the pad under it
    // stays idle.
    assert.equal(await page.evaluate(() => looppadsTest.audio.state), 'suspended');
    await tap(page, 'happer8');
    assert.equal((await pad(page, 8)).hup, true);
    await tap(page, 'houseAd.close');
    assert.equal((await element(page, 'houseAd')).shown, false);
    // Its closing reaches the toy as a deferred call.
    await waitFor(page, () => looppadsTest.element('houseBanner').shown && !looppadsTest.element('logohead').shown);
    await waitFor(page, () => looppadsTest.audio.state === 'running');
    await tap(page, 'happer8');
    assert.equal((await pad(page, 8)).hup, false);
    await close(page);
  });

  test('Back closes the interstitial as Escape does, and elsewhere leaves the toy', async () => {
    // A page visited before the toy, for Back to go back to.
    const before = toy.url + 'manifest.webmanifest';
    const page = await openToy(toy.browser, toy.url, { from: before }, [], false);
    const entries = await page.evaluate(() => history.length);
    // While the interstitial is up, the toy holds a history entry of its own.
    await waitFor(page, (n) => looppadsTest.element('houseAd').shown && history.length === n + 1, entries);
    await page.evaluate(() => history.back());
    await waitFor(page, () => !looppadsTest.element('houseAd').shown && looppadsTest.element('houseBanner').shown);
    assert.equal(new URL(page.url()).search, '?test');
    await page.evaluate(() => history.back());
    await page.waitForURL(before, { timeout: patience });
    await close(page);
  });

  test("Android's Back reaches the interstitial's close watcher; Escape closes it once", async () => {
    const before = toy.url + 'manifest.webmanifest';
    for (const how of ['back', 'escape']) {
      const page = await openToy(toy.browser, toy.url, { from: before }, [], false);
      // Count what reaches the toy as Back.
      await waitFor(page, () => window.Module && Module._looppads_back && Module.looppadsBack && Module.looppadsBack.watcher);
      await page.evaluate(() => {
        window.backs = 0;
        const back = Module._looppads_back;
        Module._looppads_back = () => { window.backs++; back(); };
      });
      if (how === 'back') {
        // What Android's Back does to a close watcher (a headless browser has no Back key).
        await page.evaluate(() => Module.looppadsBack.watcher.requestClose());
      } else {
        await page.keyboard.press('Escape');
      }
      await waitFor(page, () => !looppadsTest.element('houseAd').shown && looppadsTest.element('houseBanner').shown);
      // The screen's history entry went with it, and the watcher with it: the next Back leaves.
      await waitFor(page, () => history.state === null && Module.looppadsBack.watcher === null);
      assert.equal(await page.evaluate(() => window.backs), how === 'back' ? 1 : 0, how);
      await page.evaluate(() => history.back());
      await page.waitForURL(before, { timeout: patience });
      await close(page);
    }
  });

  test('the interstitial closed by its X takes its history entry with it', async () => {
    const before = toy.url + 'manifest.webmanifest';
    const page = await openToy(toy.browser, toy.url, { from: before });
    await page.evaluate(() => history.back());
    await page.waitForURL(before, { timeout: patience });
    await close(page);
  });

  test('links open through the browser: store addresses kept on Android, in a new window where asked', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchBrowser);
    await tap(page, 'promoter2');
    await tap(page, 'showmenu');
    await tap(page, 'play_mc');
    const opened = await page.evaluate(() => window.opened);
    assert.equal(opened.length, 2, JSON.stringify(opened));
    assert.match(opened[0][0], /^market:\/\/details\?id=/);
    assert.equal(opened[0][1], '_blank');
    assert.match(opened[1][0], /^market:\/\/details\?id=.*&reviewId=0$/);
    assert.equal(opened[1][1], '_self');
    await close(page);
  });

  test('away from Android a store address opens the store web page', async () => {
    const desktop = { ...phone, userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36' };
    const page = await openToy(toy.browser, toy.url, desktop, watchBrowser);
    await tap(page, 'promoter2');
    const opened = await page.evaluate(() => window.opened);
    assert.equal(opened.length, 1);
    assert.match(opened[0][0], /^https:\/\/[^/]+\/store\/apps\/details\?id=/);
    assert.equal(opened[0][1], '_blank');
    await close(page);
  });

  test('the toy keeps the screen awake, and from 12 s on going to the background ends it', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchBrowser);
    assert.deepEqual(await page.evaluate(() => window.wakeLocks.map((w) => w.type)), ['screen']);
    // The page's clock: the toy's 12 s count from just before its test hooks appeared.
    await waitFor(page, () => performance.now() - looppadsTest.startedAt >= 12000);
    await page.evaluate(() => window.hidePage());
    await waitFor(page, () => !document.getElementById('ended').hidden && looppadsTest.audio.state === 'closed');
    const ended = await page.evaluate(() => ({
      text: document.getElementById('ended').textContent,
      canvas: document.getElementById('stage').hidden,
      released: window.wakeLocks.every((w) => w.sentinel.released),
      again: document.getElementById('again').getBoundingClientRect().height,
    }));
    assert.match(ended.text, /has ended/);
    assert.match(ended.text, /Start again/);
    assert.deepEqual([ended.canvas, ended.released], [true, true]);
    assert.ok(ended.again >= 44, `Start again is ${ended.again} CSS px tall, under a fingertip`);
    await close(page);
  });

  test('going to the background before 12 s keeps the toy, also once 12 s have gone by', async () => {
    // Hidden as the toy starts, whatever the load.
    const hideAtStart = () => addEventListener('looppadsstart', () => window.hidePage());
    const page = await openToy(toy.browser, toy.url, {}, [watchBrowser, hideAtStart]);
    await waitFor(page, () => performance.now() - looppadsTest.startedAt >= 12000);
    // The toy's moment at 12 s runs in its frame work, if no timer of its own has run it yet.
    await nextFrames(page);
    assert.deepEqual(await page.evaluate(() => [document.visibilityState, document.getElementById('ended').hidden, looppadsTest.audio.state]), ['hidden', true, 'running']);
    await tap(page, 'happer10');
    assert.equal((await pad(page, 10)).hup, false);
    await close(page);
  });

  test('the exit button ends the toy, closing its sound once, and Start again brings it back', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchBrowser);
    await page.evaluate(() => {
      const audio = looppadsTest.audio;
      const close = audio.close.bind(audio);
      window.closings = 0;
      audio.close = () => (window.closings++, close());
    });
    await tap(page, 'exiter');
    await waitFor(page, () => !document.getElementById('ended').hidden && looppadsTest.audio.state === 'closed');
    assert.equal(await page.evaluate(() => window.closings), 1);
    // Start again: the toy comes back from its beginning.
    await page.tap('#again');
    await waitFor(page, () => window.looppadsAtStart && document.getElementById('ended').hidden);
    assert.deepEqual(await page.evaluate(() => window.looppadsAtStart), { intro: true, houseAd: false });
    await close(page);
  });

  test('the keyboard button raises the phone keyboard, whose 229 keys play the pads', async () => {
    const page = await openToy(toy.browser, toy.url);
    await tap(page, 'show');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    assert.equal((await element(page, 'hide')).shown, true);
    const cdp = await page.context().newCDPSession(page);
    // What such a keyboard does: a key down with code 229 and no key, the text into the field,
    // a key up with code 229.
    for (const text of ['d', 'F', '.', 'q']) {
      await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', windowsVirtualKeyCode: 229, key: 'Unidentified' });
      await cdp.send('Input.insertText', { text });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Unidentified' });
    }
    await cdp.detach();
    const pads = await Promise.all([3, 4, 18, 19, 5].map((n) => pad(page, n)));
    assert.deepEqual(pads.map((p) => p.hup), [false, false, false, false, true]);
    assert.equal(await page.evaluate(() => document.getElementById('keys').value), '');
    await tap(page, 'hide');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'keys');
    await close(page);
  });
});
