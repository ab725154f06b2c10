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
// its size in canvas pixels and the box of its glyphs in the main surface's pixels (a layer is
// drawn at the main surface's coordinates), as window.drawnTexts. While window.textsHidden is
// set, texts are listed but not drawn.
function watchTexts() {
  window.drawnTexts = [];
  window.textsHidden = false;
  for (const kind of [CanvasRenderingContext2D, OffscreenCanvasRenderingContext2D]) {
    const fillText = kind.prototype.fillText;
    kind.prototype.fillText = function (text, x, y, ...rest) {
      const m = this.measureText(text);
      const box = [x - m.actualBoundingBoxLeft, y - m.actualBoundingBoxAscent, x + m.actualBoundingBoxRight, y + m.actualBoundingBoxDescent];
      window.drawnTexts.push({ text, pixels: parseFloat(/([\d.]+)px/.exec(this.font)[1]), box });
      if (!window.textsHidden) return fillText.call(this, text, x, y, ...rest);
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

// In the page: WCAG's contrast of each text of `texts` as it shows in `shown` against what lies
// under it in `bare` (the same screen drawn without texts), two screenshots (base64 PNG) of
// `scale` of their pixels a main-surface pixel. A text's colour is that of its pixel that stands
// out the most (a glyph's core, skin and all), held against every pixel its glyphs cover. A text
// that next to nothing shows of (under a panel) is left out.
async function textContrasts({ shown, bare, texts, scale }) {
  const read = async (png) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d', { willReadFrequently: true });
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, bitmap.width, bitmap.height);
  };
  const [a, b] = [await read(shown), await read(bare)];
  const linear = (v) => (v / 255 <= 0.04045 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
  const luminance = (d, i) => 0.2126 * linear(d[i]) + 0.7152 * linear(d[i + 1]) + 0.0722 * linear(d[i + 2]);
  const ratio = (x, y) => (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  const hex = (d, i) => '#' + [0, 1, 2].map((c) => d[i + c].toString(16).padStart(2, '0')).join('');
  // Each pixel belongs to the last text drawn whose box holds it (the one on top).
  const boxes = texts.map((t) => [
    Math.max(0, Math.floor(t.box[0] * scale)), Math.max(0, Math.floor(t.box[1] * scale)),
    Math.min(a.width, Math.ceil(t.box[2] * scale)), Math.min(a.height, Math.ceil(t.box[3] * scale))]);
  const owner = new Int32Array(a.width * a.height).fill(-1);
  boxes.forEach(([x0, y0, x1, y1], k) => {
    for (let y = y0; y < y1; y++) owner.fill(k, y * a.width + x0, y * a.width + Math.max(x0, x1));
  });
  const results = new Map();
  texts.forEach((t, k) => {
    const [x0, y0, x1, y1] = boxes[k];
    const covered = [];
    let glyph = -1, most = 1;
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const i = 4 * (y * a.width + x);
        if (owner[y * a.width + x] !== k) continue;
        if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) < 24) continue;
        covered.push(i);
        const r = ratio(luminance(a.data, i), luminance(b.data, i));
        if (r > most) [most, glyph] = [r, i];
      }
    }
    // Next to nothing of it shows: it lies under a panel, seen at most through its soft edge.
    if (glyph < 0 || covered.length < 0.05 * (x1 - x0) * (y1 - y0)) return;
    const colour = luminance(a.data, glyph);
    let least = Infinity, under = 0;
    for (const i of covered) {
      const r = ratio(colour, luminance(b.data, i));
      if (r < least) [least, under] = [r, i];
    }
    const key = `"${t.text}" at ${Math.round(t.box[0])}, ${Math.round(t.box[1])}`;
    results.set(key, { text: key, contrast: least, colour: hex(a.data, glyph), under: hex(b.data, under) });
  });
  return [...results.values()];
}

// The contrast of every text the screen shows now (see textContrasts): it is drawn whole twice,
// with its texts and without, by a resize to one pixel wider and back.
async function contrastsShown(page, viewport) {
  const repaint = async () => {
    await page.setViewportSize({ width: viewport.width + 1, height: viewport.height });
    await nextFrames(page);
    await page.evaluate(() => (window.drawnTexts = []));
    await page.setViewportSize(viewport);
    await nextFrames(page);
  };
  await repaint();
  const shown = (await page.screenshot()).toString('base64');
  const texts = await page.evaluate(() => window.drawnTexts);
  await page.evaluate(() => (window.textsHidden = true));
  await repaint();
  const bare = (await page.screenshot()).toString('base64');
  await page.evaluate(() => (window.textsHidden = false));
  const scale = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    return (devicePixelRatio * stage.getBoundingClientRect().width) / stage.width;
  });
  return page.evaluate(textContrasts, { shown, bare, texts, scale });
}

// In the page: the texts of the page's own notices (HTML over the canvas), each shown in turn
// over the toy as it would be, with their size in CSS px and their contrast against their
// notice's background (a see-through one taken over black and over white, the worse of the two).
function noticeTexts() {
  const linear = (v) => (v / 255 <= 0.04045 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
  const parse = (css) => (/rgba?\(([^)]+)\)/.exec(css)?.[1].split(',').map(Number) ?? [0, 0, 0, 0]);
  const over = (top, below) => [0, 1, 2].map((c) => top[c] * (top[3] ?? 1) + below[c] * (1 - (top[3] ?? 1)));
  const luminance = (c) => 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  const ratio = (x, y) => (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  const backdrop = (node) => {
    for (let n = node; n; n = n.parentElement) {
      const c = parse(getComputedStyle(n).backgroundColor);
      if ((c[3] ?? 1) > 0) return c;
    }
    return [0, 0, 0, 1];
  };
  const found = [];
  const notices = { status: '', turn: 'flex', nosound: '', soundfailed: '', ended: '' };
  document.querySelector('#nosound').textContent = 'No sound: the browser did not start it.';
  document.querySelector('#soundfailed p').textContent = 'b7.opus did not arrive.';
  document.getElementById('retry').hidden = false;
  for (const [id, display] of Object.entries(notices)) {
    const notice = document.getElementById(id);
    const was = [notice.hidden, notice.style.display];
    notice.hidden = false;
    notice.style.display = display;
    for (const node of [notice, ...notice.querySelectorAll('*')]) {
      if (![...node.childNodes].some((c) => c.nodeType === Node.TEXT_NODE && c.textContent.trim())) continue;
      if (!node.getClientRects().length) continue;
      const style = getComputedStyle(node);
      const colour = parse(style.color), back = backdrop(node);
      const contrast = Math.min(...[[0, 0, 0], [255, 255, 255]].map((below) => {
        const under = over(back, below);
        return ratio(luminance(over(colour, under)), luminance(under));
      }));
      found.push({ notice: id, text: node.textContent.trim().slice(0, 30), css: parseFloat(style.fontSize), contrast });
    }
    [notice.hidden, notice.style.display] = was;
  }
  return found;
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

      // The page's own notices over the toy: as large, and as clear.
      const notices = await page.evaluate(noticeTexts);
      assert.ok(notices.some((t) => t.notice === 'soundfailed') && notices.some((t) => t.notice === 'ended'), JSON.stringify(notices));
      const unclear = notices.filter((t) => t.css < 11 || t.contrast < 4.5).map((t) => `${t.notice} "${t.text}" ${t.css} px, ${t.contrast.toFixed(2)}:1`);
      assert.deepEqual(unclear, [], 'notices under 11 CSS px or 4.5:1');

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

  // The phone's layout, and the desktop's where a screen holds it at its own size.
  const screensOf = [
    { name: 'phone 667x375', viewport: { width: 667, height: 375 }, deviceScaleFactor: 2 },
    { name: 'desktop 1600x900', viewport: { width: 1600, height: 900 }, deviceScaleFactor: 2 },
  ];
  for (const { name, viewport, deviceScaleFactor } of screensOf) {
    test(`${name}: every text stands out 4.5:1 from what lies under it, on every screen and under every skin`, async () => {
      const page = await openToy(toy.browser, toy.url, { viewport, deviceScaleFactor }, watchTexts, false);
      await waitFor(page, () => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
      await nextFrames(page);
      const faint = [];
      const count = {};
      const check = async (screen) => {
        const texts = await contrastsShown(page, viewport);
        count[screen] = texts.length;
        for (const t of texts) if (t.contrast < 4.5) faint.push(`${screen}: ${t.text} ${t.colour} on ${t.under}, ${t.contrast.toFixed(2)}:1`);
      };
      await check('interstitial');
      await passIntro(page);
      for (let skin = 0; skin < 6; skin++) {
        const under = skin ? ` (skin ${skin})` : '';
        await check('main' + under);
        await tap(page, 'vcontrol');
        await check('volume view' + under);
        await tap(page, 'stopper');
        await tap(page, 'happer1');
        await tap(page, 'studderControl');
        await check('stutter' + under);
        await tap(page, 'showkeys');
        await check('keys' + under);
        await tap(page, 'showkeys');
        await tap(page, 'studderControl');
        await tap(page, 'sharey');
        await check('share' + under);
        await tap(page, 'closeme');
        await tap(page, 'showmenu');
        await check('menu' + under);
        await tap(page, 'showmenu');
        await tap(page, 'stopper');
        await tap(page, 'colorchange');
      }
      // Each screen shows texts to measure (the interstitial its own, the others pads' numbers and more).
      for (const [screen, n] of Object.entries(count)) assert.ok(n >= (screen === 'interstitial' ? 2 : 20), `${screen}: ${n} texts measured`);
      assert.deepEqual(faint, [], 'texts under 4.5:1');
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
