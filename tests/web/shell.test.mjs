// The app shell in the page: the intro and the house ads, the links through the browser's
// opener, keep-awake, the soft keyboard, and the end of the toy on going to the background.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { close, element, openToy, pad, phone, screenshotPath, tap, toyUnderTest } from './lib.mjs';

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

// On its own, so that the page is not slowed down past the intro's 4.5 s by other pages.
describe('the start', () => {
  test('the intro covers the start, the interstitial comes over it and its closing brings the banner', async () => {
    const page = await openToy(toy.browser, toy.url, {}, null, false);
    assert.equal((await element(page, 'intro')).shown, true);
    // The sound waits for the first touch.
    assert.equal(await page.evaluate(() => looppadsTest.audio.state), 'suspended');
    assert.equal((await element(page, 'houseAd')).shown, false);
    await page.waitForTimeout(200);
    await page.screenshot({ path: screenshotPath('phone-intro') });
    await page.waitForFunction(() => looppadsTest.element('houseAd').shown, null, { timeout: 10000 });
    await page.waitForFunction(() => !looppadsTest.element('intro').shown, null, { timeout: 10000 });
    await page.waitForTimeout(100);
    await page.screenshot({ path: screenshotPath('phone-interstitial') });
    // The interstitial holds every touch: the pad under it stays idle.
    await tap(page, 'happer8');
    assert.equal((await pad(page, 8)).hup, true);
    await tap(page, 'houseAd.close');
    assert.equal((await element(page, 'houseAd')).shown, false);
    await page.waitForFunction(() => looppadsTest.audio.state === 'running', null, { timeout: 5000 });
    assert.equal((await element(page, 'houseBanner')).shown, true);
    assert.equal((await element(page, 'logohead')).shown, false);
    await tap(page, 'happer8');
    assert.equal((await pad(page, 8)).hup, false);
    await close(page);
  });
});

describe('the shell', { concurrency: true }, () => {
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
    await page.waitForTimeout(Math.max(0, 12500 - (await page.evaluate(() => performance.now() - looppadsTest.startedAt))));
    await page.evaluate(() => window.hidePage());
    await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 5000 });
    const ended = await page.evaluate(() => ({
      text: document.getElementById('ended').textContent,
      canvas: document.getElementById('stage').hidden,
      audio: looppadsTest.audio.state,
      released: window.wakeLocks.every((w) => w.sentinel.released),
    }));
    assert.match(ended.text, /has ended/);
    assert.match(ended.text, /Start again/);
    assert.deepEqual([ended.canvas, ended.audio, ended.released], [true, 'closed', true]);
    await close(page);
  });

  test('going to the background before 12 s keeps the toy', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchBrowser);
    await page.evaluate(() => window.hidePage());
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true);
    await close(page);
  });

  test('the exit button ends the toy, and Start again brings it back', async () => {
    const page = await openToy(toy.browser, toy.url, {}, watchBrowser);
    await tap(page, 'exiter');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => looppadsTest.audio.state), 'closed');
    // Start again: the toy comes back from its beginning.
    await page.tap('#again');
    await page.waitForFunction(() => window.looppadsTest && looppadsTest.element('intro').shown, null, { timeout: 30000 });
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
