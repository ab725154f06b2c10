// The page's drawing cost in headless Chromium as a phone (844 x 390 CSS px at pixel ratio 3):
// canvas calls a second and main-thread busy time (CDP Performance.getMetrics TaskDuration),
// over SECONDS with nothing changing, then with eight pads playing, with the stutter view open
// over them, with the volume view open over them, and with a skin over that. The page is
// opened without the browser tests' record of its sound.
//
//   node bench/web/canvas_work.mjs [URL] [SECONDS]
//
// Without a URL it serves build/web/site (or LOOPPADS_SITE) itself.
import { openToy, launch, serve, tap } from '../../tests/web/lib.mjs';

const seconds = Number(process.argv[3] || 30);
const server = process.argv[2] ? null : await serve();
const url = process.argv[2] || server.url;

// In the page: counts every call of the 2D contexts' drawing methods (the page's canvases and
// the offscreen one its layers are drawn in), and every bitmap handed to a layer.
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

const browser = await launch();
const page = await openToy(browser, url, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, capture: false }, countCanvasCalls);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');
const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;

async function measure(what) {
  const calls = await page.evaluate(() => window.canvasCalls);
  const busy = await taskSeconds();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const callsPerSecond = ((await page.evaluate(() => window.canvasCalls)) - calls) / seconds;
  const mainThread = (100 * ((await taskSeconds()) - busy)) / seconds;
  console.log(`canvas_work: ${what}: ${callsPerSecond.toFixed(0)} canvas calls/s, main thread ${mainThread.toFixed(1)}% busy`);
}

await new Promise((resolve) => setTimeout(resolve, 2000));
await measure('nothing changing');
for (let n = 1; n <= 8; n++) await tap(page, 'happer' + n);
await measure('8 pads playing');
await tap(page, 'studderControl');
await measure('stutter view over 8 pads playing');
await tap(page, 'studderControl');
await tap(page, 'vcontrol');
await measure('volume view over 8 pads playing');
await tap(page, 'colorchange');
await measure('volume view over 8 pads playing, with a skin');
await browser.close();
await server?.stop();
