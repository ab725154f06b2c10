// The screen on phones held across: every text the page draws is at least 11 CSS px and every
// control a fingertip (44 CSS px) from 667 x 375 up, and the screen keeps clear of a notch and
// the home indicator. How far a finger reaches at each control, in layout units, is
// tests/app/FingerReachTest.cpp; here the layout's fingertip is measured on the page.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { close, element, nextFrames, openToy, passIntro, screenshotPath, tap, toyUnderTest, waitFor } from './lib.mjs';

const toy = toyUnderTest();

const phones = [
  { name: '667x375', viewport: { width: 667, height: 375 }, deviceScaleFactor: 2 },
  { name: '844x390', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 },
  { name: '915x412', viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625 },
];

// In the page: every text drawn on a canvas (the main surface and the layers over it), with
// its size in canvas pixels, as window.drawnTexts.
function watchTexts() {
  window.drawnTexts = [];
  for (const kind of [CanvasRenderingContext2D, OffscreenCanvasRenderingContext2D]) {
    const fillText = kind.prototype.fillText;
    kind.prototype.fillText = function (text, ...rest) {
      window.drawnTexts.push({ text, pixels: parseFloat(/([\d.]+)px/.exec(this.font)[1]) });
      return fillText.call(this, text, ...rest);
    };
  }
}

// In the page: for each control (the names a finger takes it by), how far a finger takes it
// through its centre, across and down, in CSS px (the points a quarter of a pixel apart).
function reaches(controls) {
  const step = 0.25;
  return controls.map((names) => {
    const rects = names.map((n) => looppadsTest.element(n));
    const left = Math.min(...rects.map((r) => r.x)), top = Math.min(...rects.map((r) => r.y));
    const right = Math.max(...rects.map((r) => r.x + r.w)), bottom = Math.max(...rects.map((r) => r.y + r.h));
    const cx = (left + right) / 2, cy = (top + bottom) / 2;
    const takes = (x, y) => names.includes(looppadsTest.finger(x, y));
    const run = (dx, dy) => {
      if (!takes(cx, cy)) return 0;
      let before = 0, after = 0;
      while (before < 300 && takes(cx - (before + step) * dx, cy - (before + step) * dy)) before += step;
      while (after < 300 && takes(cx + (after + step) * dx, cy + (after + step) * dy)) after += step;
      return before + after + step;
    };
    return { name: names[0], shown: rects.every((r) => r.shown), across: run(1, 0), down: run(0, 1) };
  });
}

// The controls of `names` that a finger takes over less than a fingertip either way.
async function shortReaches(page, names) {
  const controls = names.map((n) => [n].flat());
  const measured = await page.evaluate(reaches, controls);
  return measured.filter((c) => !c.shown || c.across < 44 || c.down < 44)
    .map((c) => `${c.name}${c.shown ? '' : ' (hidden)'}: ${c.across.toFixed(2)} x ${c.down.toFixed(2)}`);
}

const numbered = (base, from, to) => Array.from({ length: to - from + 1 }, (_, k) => base + (from + k === 1 && base === 'volume_mc' ? '' : from + k));

// The texts drawn since the last call, in CSS px.
async function textsDrawn(page) {
  return page.evaluate(() => {
    const stage = document.getElementById('stage');
    const perCss = stage.width / stage.getBoundingClientRect().width;
    const texts = window.drawnTexts.map((t) => ({ text: t.text, css: t.pixels / perCss }));
    window.drawnTexts = [];
    return texts;
  });
}

describe('the phone screen', { concurrency: 3 }, () => {
  for (const phone of phones) {
    test(`at ${phone.name}: no text under 11 CSS px on any screen, a fingertip of 44 CSS px and more`, async () => {
      const page = await openToy(toy.browser, toy.url, { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor }, watchTexts, false);
      const shot = (screen) => page.screenshot({ path: screenshotPath(`phone-${phone.name}-${screen}`) });
      await waitFor(page, () => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
      await nextFrames(page);
      await shot('interstitial');
      await passIntro(page);
      // What each screen draws, and a text it must have drawn (so that it is not left out): the
      // intro, the interstitial and the main screen under them come first.
      const screens = [['start', 'MORE LOOPS'], ['start', 'RANDOM MIX'], ['start', 'ZUMBLOX 2']];
      const seen = { start: await textsDrawn(page) };
      const look = async (screen, must) => {
        await nextFrames(page);
        seen[screen] = await textsDrawn(page);
        screens.push([screen, must]);
        await shot(screen.replaceAll(' ', '-'));
      };
      await shot('main');
      await tap(page, 'vcontrol');
      await look('volume view', 'VOL');
      await tap(page, 'stopper');
      await tap(page, 'happer1');
      await tap(page, 'studderControl');
      await look('stutter', '\u2248');
      await tap(page, 'showkeys');
      await look('keys', 'A');
      await tap(page, 'sharey');
      await look('share', 'FACEBOOK');
      await tap(page, 'closeme');
      await tap(page, 'showmenu');
      await look('menu', 'OUR PAGE');
      for (const [screen, must] of screens) {
        const texts = seen[screen];
        assert.ok(texts.some((t) => t.text === must), `${screen}: "${must}" is not drawn (drew ${texts.map((t) => t.text).join(', ')})`);
        const small = texts.filter((t) => t.css < 11).map((t) => `"${t.text}" ${t.css.toFixed(1)} px`);
        assert.deepEqual(small, [], `${screen}: text under 11 CSS px`);
      }

      // The interstitial's close button is a fingertip square of the layout.
      const tip = await element(page, 'houseAd.close');
      assert.ok(tip.w >= 44 && tip.h >= 44, `a fingertip is ${tip.w.toFixed(1)} x ${tip.h.toFixed(1)} CSS px`);
      // The fifteen pad columns, each a fingertip wide, on the screen.
      const first = await element(page, 'happer1');
      const second = await element(page, 'happer2');
      const last = await element(page, 'happer15');
      assert.ok(second.x - first.x >= 44, `a pad column is ${(second.x - first.x).toFixed(2)} CSS px`);
      assert.ok(first.x >= 0 && last.x + last.w <= phone.viewport.width, JSON.stringify([first, last]));
      assert.deepEqual(page.errors, []);
      await close(page);
    });
  }

  test('at 667x375 a finger takes every control over a fingertip across and down, on every screen', async () => {
    const page = await openToy(toy.browser, toy.url, { viewport: { width: 667, height: 375 }, deviceScaleFactor: 2 }, [], false);
    await waitFor(page, () => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
    const short = { interstitial: await shortReaches(page, ['houseAd.close', 'houseAd.get']) };
    await passIntro(page);
    short.main = await shortReaches(page, ['syncer', 'stopper', 'randommix', 'songgen', 'sharey', 'houseBanner', 'happer31', 'show',
      'showmenu', 'vcontrol', 'showkeys', 'studderControl', 'colorchange', 'promoter2', 'exiter', numbered('num', 2, 8),
      ...numbered('happer', 1, 30)]);
    await tap(page, 'songgen');
    await tap(page, 'show');
    short['song, keyboard'] = await shortReaches(page, ['stopgen', 'hide', 'randommix']);
    await tap(page, 'sharey');
    short.share = await shortReaches(page, ['facebookshare', 'twittershare', 'googleshare', 'closeme', 'sharey', 'syncer', 'stopper']);
    await tap(page, 'closeme');
    await tap(page, 'stopper');
    await tap(page, 'vcontrol');
    short['volume view'] = await shortReaches(page, numbered('volume_mc', 1, 31));
    await tap(page, 'stopper');
    for (const n of [1, 8, 16, 30]) await tap(page, 'happer' + n);
    await tap(page, 'studderControl');
    short.stutter = await shortReaches(page, [1, 8, 16, 30].map((n) => 'studderHold.blinker' + n).concat(['syncer', 'sharey', 'showmenu', 'houseBanner', 'happer31']));
    await tap(page, 'showmenu');
    short.menu = await shortReaches(page, ['play_mc', 'moreapps_mc', 'facebook_mc', 'options_mc', 'showmenu', 'exiter']);
    for (const [screen, controls] of Object.entries(short)) assert.deepEqual(controls, [], `${screen}: under 44 CSS px`);
    await close(page);
  });

  test('pads and controls keep clear of a notch and the home indicator', async () => {
    const page = await openToy(toy.browser, toy.url, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 });
    const before = await element(page, 'happer1');
    // The insets a notch on the left and a home indicator below would give; the page reads
    // them as the screen turns or resizes.
    await page.evaluate(() => (document.getElementById('safe').style.padding = '0px 0px 21px 120px'));
    await page.setViewportSize({ width: 845, height: 390 });
    await page.setViewportSize({ width: 844, height: 390 });
    await waitFor(page, () => looppadsTest.element('happer1').x >= 120);
    await nextFrames(page);
    const left = await element(page, 'happer1');
    const bottom = await element(page, 'happer16');
    const right = await element(page, 'happer30');
    assert.ok(left.x >= 120 && left.y >= 0, JSON.stringify(left));
    assert.ok(bottom.y + bottom.h <= 390 - 21 + 0.01, JSON.stringify(bottom));
    assert.ok(right.x + right.w <= 844, JSON.stringify(right));
    // Letterboxed still: the layout keeps its proportions, a fingertip and more.
    assert.ok(left.w < before.w && Math.abs(left.w / left.h - before.w / before.h) < 0.01, JSON.stringify([before, left]));
    assert.ok((await element(page, 'houseAd.close')).w >= 44);
    await page.screenshot({ path: screenshotPath('phone-844x390-safe-area') });
    // A tap lands where the pad is drawn.
    await tap(page, 'happer1');
    assert.equal((await page.evaluate(() => looppadsTest.pad(1))).hup, false);
    // Turned the other way round, the notch on the right: the same size, so no resize, but the
    // screen moves clear of it.
    await page.evaluate(() => {
      document.getElementById('safe').style.padding = '0px 120px 21px 0px';
      dispatchEvent(new Event('orientationchange'));
    });
    await waitFor(page, () => looppadsTest.element('happer1').x < 120);
    const turned = await element(page, 'happer30');
    assert.ok(turned.x + turned.w <= 844 - 120, JSON.stringify(turned));
    await close(page);
  });
});
