// The page's drawing cost in headless Chromium as a phone (844 x 390 CSS px at pixel ratio 3),
// for one site or several side by side (say, a build before and after a change):
// - canvas calls a second and main-thread busy time (CDP Performance.getMetrics TaskDuration)
//   over SECONDS with nothing changing, with eight pads playing, with the stutter view open over
//   them, and in the volume view over them with 0, 2 and 8 of them stuttering, then with a skin;
// - the main-thread work of a tap that opens the volume view (the first of the page's, then the
//   slowest of three more after STOP ALL) and of a skin change (the slowest of the five skins
//   shown the first time, then again), from the tap until two frames have been drawn since.
// Each page is opened without the browser tests' record of its sound.
//
//   node bench/web/canvas_work.mjs [SITE...] [--seconds SECONDS]
//
// A SITE is a folder to serve or the address of a served one; without one, build/web/site (or
// LOOPPADS_SITE).
import { existsSync } from 'node:fs';
import { openToy, launch, nextFrames, serve, site, tap } from '../../tests/web/lib.mjs';

const args = process.argv.slice(2);
const secondsAt = args.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(args.splice(secondsAt, 2)[1]) : 30;
const sites = args.length ? args : [site];

// In the page: counts every call of the 2D contexts' drawing methods (the page's canvases and
// the offscreen ones), and every bitmap handed to a canvas.
function countCanvasCalls() {
  window.canvasCalls = 0;
  const count = (proto, names) => {
    for (const name of names) {
      const original = proto[name];
      proto[name] = function (...args) {
        window.canvasCalls++;
        return original.apply(this, args);
      };
    }
  };
  const drawing = ['drawImage', 'fillText', 'fillRect', 'clearRect', 'putImageData', 'clip', 'fill', 'rect', 'save', 'restore', 'beginPath', 'measureText'];
  count(CanvasRenderingContext2D.prototype, drawing);
  if (window.OffscreenCanvasRenderingContext2D) count(OffscreenCanvasRenderingContext2D.prototype, drawing);
  if (window.ImageBitmapRenderingContext) count(ImageBitmapRenderingContext.prototype, ['transferFromImageBitmap']);
}

async function measureSite(browser, address) {
  const page = await openToy(browser, address, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, capture: false }, countCanvasCalls);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const figures = new Map();

  async function steady(what) {
    const calls = await page.evaluate(() => window.canvasCalls);
    const busy = await taskSeconds();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const callsPerSecond = ((await page.evaluate(() => window.canvasCalls)) - calls) / seconds;
    const mainThread = (100 * ((await taskSeconds()) - busy)) / seconds;
    figures.set(what, `${mainThread.toFixed(1)}% busy, ${callsPerSecond.toFixed(0)} calls/s`);
  }

  // Main-thread milliseconds from a tap on `name` until two frames have been drawn since.
  async function tapWork(name) {
    await nextFrames(page);
    const busy = await taskSeconds();
    await tap(page, name);
    await nextFrames(page);
    return 1000 * ((await taskSeconds()) - busy);
  }

  const lightPads = async () => {
    for (let n = 1; n <= 8; n++) await tap(page, 'happer' + n);
  };
  const stutter = async (from, to) => {
    await tap(page, 'studderControl');
    for (let n = from; n <= to; n++) await tap(page, 'studderHold.blinker' + n);
    await tap(page, 'studderControl');
  };

  await new Promise((resolve) => setTimeout(resolve, 2000));
  await steady('nothing changing');
  await lightPads();
  await steady('8 pads playing');
  await tap(page, 'studderControl');
  await steady('stutter view over them');
  await tap(page, 'studderControl');

  const opening = [await tapWork('vcontrol')];
  await steady('volume view, 0 stutters');
  await stutter(1, 2);
  await steady('volume view, 2 stutters');
  await stutter(3, 8);
  await steady('volume view, 8 stutters');
  // Each skin the first time, then again.
  const skins = [];
  for (let k = 0; k < 11; k++) skins.push(await tapWork('colorchange'));
  await steady('volume view, 8 stutters, a skin');
  for (let k = 0; k < 3; k++) {
    await tap(page, 'stopper');
    await nextFrames(page);
    await lightPads();
    opening.push(await tapWork('vcontrol'));
  }
  figures.set('opening the volume view: first', `${opening[0].toFixed(0)} ms`);
  figures.set('opening the volume view: slowest again', `${Math.max(...opening.slice(1)).toFixed(0)} ms`);
  figures.set('a skin change: slowest of five', `${Math.max(...skins.slice(0, 5)).toFixed(0)} ms`);
  figures.set('a skin change: slowest again', `${Math.max(...skins.slice(5)).toFixed(0)} ms`);
  await page.context().close();
  return figures;
}

const browser = await launch();
const columns = [];
for (const where of sites) {
  const server = existsSync(where) ? await serve(false, where) : null;
  columns.push(await measureSite(browser, server ? server.url : where));
  await server?.stop();
}
await browser.close();

const width = Math.max(...[...columns[0].keys()].map((k) => k.length));
console.log('canvas_work:', ''.padEnd(width - 12), sites.map((s) => s.padEnd(28)).join(' '));
for (const what of columns[0].keys()) console.log('canvas_work:', what.padEnd(width), columns.map((c) => c.get(what).padEnd(28)).join(' '));
