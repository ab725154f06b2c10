// Tap to sound on the page in headless Chromium as a phone: from a finger's tap on a pad to the
// moment its first sample leaves the browser's audio output, as the page's output timestamps
// tell it. Each tap follows STOP ALL, so it restarts the loops and its pad sounds from the
// loop's first sample. Prints the median, the fastest and the slowest of the taps.
//
//   node bench/web/tap_to_sound.mjs [URL] [TAPS]
//
// Without a URL it serves build/web/site (or LOOPPADS_SITE) itself.
import { openToy, launch, serve, tap, waitFor } from '../../tests/web/lib.mjs';

const taps = Number(process.argv[3] || 15);
const server = process.argv[2] ? null : await serve();
const url = process.argv[2] || server.url;
const browser = await launch();
const page = await openToy(browser, url);
await page.evaluate(() => {
  addEventListener('touchend', (e) => e.isTrusted && (window.lastTapAt = performance.now()), true);
});

const latencies = [];
for (let i = 0; i < taps; i++) {
  await tap(page, 'stopper');
  // Half a second of silence after the stop's fade.
  const quietFrom = await page.evaluate(() => Atomics.load(new Int32Array(looppadsTest.capture().written), 0));
  await waitFor(page, (n) => Atomics.load(new Int32Array(looppadsTest.capture().written), 0) > n + 24000, quietFrom);
  const searchFrom = await page.evaluate(() => Atomics.load(new Int32Array(looppadsTest.capture().written), 0));
  await tap(page, 'happer9');
  await waitFor(page, (n) => Atomics.load(new Int32Array(looppadsTest.capture().written), 0) > n + 24000, searchFrom);
  const ms = await page.evaluate((from) => {
    const ring = new Float32Array(looppadsTest.capture().samples);
    const ringFrames = ring.length / 2;
    const written = Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
    let f = from;
    while (f < written && ring[2 * (f % ringFrames)] === 0 && ring[2 * (f % ringFrames) + 1] === 0) f++;
    if (f === written) return null;
    // The worklet renders from the context's first frame, so a frame's count is its context frame.
    const ts = looppadsTest.audio.getOutputTimestamp();
    const heardAt = ts.performanceTime + (f / 48000 - ts.contextTime) * 1000;
    return heardAt - window.lastTapAt;
  }, searchFrom);
  if (ms !== null) latencies.push(ms);
}
await browser.close();
await server?.stop();

latencies.sort((a, b) => a - b);
const median = latencies[Math.floor(latencies.length / 2)];
console.log(`tap_to_sound: ${latencies.length} taps, median ${median.toFixed(1)} ms, fastest ${latencies[0].toFixed(1)} ms, slowest ${latencies.at(-1).toFixed(1)} ms`);
