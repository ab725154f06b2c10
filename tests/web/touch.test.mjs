// Touches the phone takes back: a touch the system cancels (an edge swipe, a system gesture) and
// one whose lift never comes act on nothing, and the next tap works as ever.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { centre, close, element, nextFrames, openToy, pagesAtOnce, tap, toyUnderTest } from './lib.mjs';

const toy = toyUnderTest();

// What a cancelled touch could change: the menu, the share buttons, the end of the toy, the size.
function screenState(page) {
  return page.evaluate(() => ({
    menu: looppadsTest.element('play_mc').shown,
    share: looppadsTest.element('sharebox').shown,
    ended: !document.getElementById('ended').hidden,
    size: [2, 3, 4, 5, 6, 7, 8].filter((n) => looppadsTest.element('num' + n).selected),
  }));
}

// A finger on the page's touch screen, through the browser's own input: send(type, points)
// sends a touch event with the points it changes (finger 1 unless told).
async function touchScreen(page) {
  const cdp = await page.context().newCDPSession(page);
  return {
    send: (type, points = []) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ id: 1, ...p })) }),
    done: () => cdp.detach(),
  };
}

describe('touches taken back', { concurrency: pagesAtOnce }, () => {
  test('a cancelled touch on MENU, SHARE and EXIT, or a cancelled MIX SIZE slide, leaves the screen as it was', async () => {
    const page = await openToy(toy.browser, toy.url);
    await nextFrames(page);
    const state = await screenState(page);
    assert.deepEqual(state, { menu: false, share: false, ended: false, size: [4] });
    const canvas = page.locator('#stage');
    const pixels = await canvas.screenshot();
    const screen = await touchScreen(page);
    for (const name of ['showmenu', 'sharey', 'exiter']) {
      await screen.send('touchStart', [await centre(page, name)]);
      await screen.send('touchCancel');
      await nextFrames(page);
      assert.deepEqual(await screenState(page), state, name);
      assert.ok(pixels.equals(await canvas.screenshot()), `the screen changed after a cancelled touch on ${name}`);
    }
    // The slide lights the size under the finger as it moves; cancelled, it takes none.
    const from = await centre(page, 'num4');
    const to = await centre(page, 'num8');
    await screen.send('touchStart', [from]);
    await screen.send('touchMove', [{ x: (from.x + to.x) / 2, y: from.y }]);
    await screen.send('touchMove', [to]);
    await nextFrames(page);
    assert.deepEqual((await screenState(page)).size, [8]);
    await screen.send('touchCancel');
    await screen.done();
    await nextFrames(page);
    assert.deepEqual(await screenState(page), state);
    assert.ok(pixels.equals(await canvas.screenshot()), 'the screen changed after a cancelled slide');
    // The fingers are free: the next tap on MENU opens it.
    await tap(page, 'showmenu');
    assert.equal((await element(page, 'play_mc')).shown, true);
    await close(page);
  });

  test('a touch whose lift never comes ends when the page loses the focus, and the next tap works', async () => {
    const page = await openToy(toy.browser, toy.url);
    const held = await centre(page, 'showmenu');
    const share = { ...(await centre(page, 'sharey')), id: 2 };
    // The first finger down, held, keeps a second one from the buttons.
    const screen = await touchScreen(page);
    await screen.send('touchStart', [held]);
    await screen.send('touchStart', [share]);
    await screen.send('touchEnd', [share]);
    await screen.done();
    await nextFrames(page);
    assert.equal((await element(page, 'sharebox')).shown, false);
    // Its lift is lost: the page loses the focus.
    await page.evaluate(() => dispatchEvent(new FocusEvent('blur')));
    await tap(page, 'sharey');
    assert.deepEqual(await screenState(page), { menu: false, share: true, ended: false, size: [4] });
    await close(page);
  });
});
