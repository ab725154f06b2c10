// The core of the page's tests in the other engines that phones run, Gecko and WebKit (see
// engines.mjs): it loads and starts, a click plays its pad sample for sample (with its sounds
// in Ogg Opus, and in FLAC where the browser plays no Ogg Opus), two fingers play two pads, a
// dragged knob turns its pad down, a jam link plays its jam, Back closes the interstitial, EXIT
// shows the end page, and a visited page starts again without a network. An engine this machine lacks is
// skipped, saying so.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { engines, poll } from './engines.mjs';
import { decodedFrames, landings, peakOfTheLast, playedLoopFromItsStart, screenshotPath, serve, soundFrames } from './lib.mjs';
import { readFileSync } from 'node:fs';

// A jam made by touch on a page in Chromium (jam.test.mjs prints one): its link's code and the
// actions that page kept, each on the frame it was heard on.
const chromiumJam = JSON.parse(readFileSync(new URL('../jam/page-jam.json', import.meta.url), 'utf8'));

// Where the element is in the window, in CSS pixels.
function centreOf(name) {
  const e = looppadsTest.element(name);
  const c = document.getElementById('stage').getBoundingClientRect();
  return { x: c.left + e.x + e.w / 2, y: c.top + e.y + e.h / 2, shown: e.shown };
}

// In the page: the encoding of each sound file it has fetched.
const soundTypes = () => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname).filter((p) => p.startsWith('/sounds/')).map((p) => p.split('.').pop());

const played = () => Atomics.load(new Int32Array(looppadsTest.capture().written), 0);
const playedAtLeast = (n) => Atomics.load(new Int32Array(looppadsTest.capture().written), 0) >= n;

for (const engine of engines) {
  describe(engine.name, { skip: !engine.present && `${engine.name} is not installed`, concurrency: 1 }, () => {
    let browser;
    let server;
    before(async () => {
      server = await serve();
      browser = await engine.start();
    });
    after(async () => {
      await browser?.close();
      await server?.stop();
    });

    const inPage = (fn, arg) => browser.evaluate(fn, arg);
    const until = (fn, arg, what = String(fn)) => poll(() => inPage(fn, arg), what);
    const click = async (name) => browser.click(await inPage(centreOf, name));
    // The toy loaded afresh and started, with the intro gone and the interstitial closed, as a
    // person does before playing.
    // `query` and `fragment` end the page's address.
    async function openToy(url = server.url, { query = '?test', fragment = '' } = {}) {
      await browser.newTab();
      await browser.goto(url + query + fragment);
      await until(() => window.looppadsTest && looppadsTest.pad(1) !== null && looppadsTest.soundsIn, undefined, 'the toy to start with its sounds');
      await until(() => !looppadsTest.element('intro').shown && looppadsTest.element('houseAd').shown);
      await click('houseAd.close');
      await until(() => !looppadsTest.element('houseAd').shown && looppadsTest.element('houseBanner').shown);
      await until(() => looppadsTest.audio.state === 'running');
    }

    test('loads with no isolation, fills the window, takes its sounds in Ogg Opus and starts its sound on the first click', async () => {
      await openToy();
      const shape = await inPage(() => {
        const c = document.getElementById('stage');
        return { isolated: window.crossOriginIsolated === true, width: c.width, height: c.height, status: document.getElementById('status').className };
      });
      assert.equal(shape.isolated, false);
      assert.deepEqual(new Set(await inPage(soundTypes)), new Set(['opus']));
      assert.ok(shape.width > 0 && shape.height > 0, JSON.stringify(shape));
      assert.notEqual(shape.status, 'error');
      await browser.screenshot(screenshotPath(`${engine.name.toLowerCase()}-main`));
    });

    test('a click on a pad from silence plays that pad loop sample for sample from its start', async () => {
      await openToy();
      const start = await inPage(played);
      await click('happer9');
      assert.equal((await inPage(() => looppadsTest.pad(9))).hup, false);
      await until(playedAtLeast, start + 48000 * 2);
      const result = await inPage(playedLoopFromItsStart, 'b9');
      console.log(`${engine.name} audio: ${JSON.stringify(result)}`);
      assert.equal(result.state, 'running');
      assert.equal(result.frames, 48000);
      assert.equal(result.mismatches, 0, JSON.stringify(result));
    });

    test(engine.fingers > 1 ? 'two fingers on two pads switch both' : 'a finger on a pad switches it', async () => {
      await openToy();
      const pads = [3, 20].slice(0, engine.fingers);
      await browser.fingers(await Promise.all(pads.map((n) => inPage(centreOf, 'happer' + n))));
      await until((list) => list.every((n) => !looppadsTest.pad(n).hup), pads, `pads ${pads} to play`);
      assert.equal((await inPage(() => looppadsTest.pad(4))).hup, true);
    });

    // On a server of its own: no service worker of the other tests' (which keeps Ogg Opus)
    // holds the page.
    test('where Ogg Opus does not play, every sound comes as FLAC, at its exact length, and a pad plays it', async () => {
      const own = await serve();
      try {
        await openToy(own.url, { query: '?test&noopus' });
        assert.deepEqual(await inPage(decodedFrames), soundFrames());
        assert.deepEqual(new Set(await inPage(soundTypes)), new Set(['flac']));
        const start = await inPage(played);
        await click('happer9');
        await until(playedAtLeast, start + 48000 * 2);
        const result = await inPage(playedLoopFromItsStart, 'b9');
        assert.equal(result.frames, 48000);
        assert.equal(result.mismatches, 0, JSON.stringify(result));
      } finally {
        await own.stop();
      }
    });

    test('the volume view opens and a dragged knob turns its pad down', async () => {
      await openToy();
      await click('happer5');
      await until(playedAtLeast, (await inPage(played)) + 36000);
      const loud = await inPage(peakOfTheLast, 24000);
      await click('vcontrol');
      const knob = await inPage(centreOf, 'volume_mc5');
      assert.equal(knob.shown, true);
      const home = (await inPage(() => looppadsTest.element('volume_mc5'))).y;
      await browser.drag([0, 6, 12, 18, 24, 30].map((dy) => ({ x: knob.x, y: knob.y + dy })));
      const moved = (await inPage(() => looppadsTest.element('volume_mc5'))).y;
      assert.ok(moved > home + 5, `${home} -> ${moved}`);
      // The knob sets its pad's volume in the toy's frame work, by the next frame; the sound
      // measured starts well after it.
      await inPage(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await until(playedAtLeast, (await inPage(played)) + 30000);
      const quiet = await inPage(peakOfTheLast, 24000);
      assert.ok(loud > 0.05 && quiet < loud * 0.8, `peak ${loud} -> ${quiet}`);
    });

    test('a page opened from a jam link offers PLAY JAM, which plays the jam', async () => {
      // Pad 5 lit at the jam's restart, pad 12 lit half a second later, pad 20 by volume alone
      // a second in. (From a page of its own: only a new page reads its address for a jam.)
      await browser.newTab();
      await browser.goto('about:blank');
      await openToy(server.url, { fragment: '#jam=j1.wLsBBABhAPgBaAEyexzEnw' });
      assert.equal((await inPage(centreOf, 'playjam')).shown, true);
      await click('playjam');
      await until((pads) => JSON.stringify(pads.map((n) => [looppadsTest.pad(n).volume, looppadsTest.element('gg' + n).shown])) ===
        '[[1,true],[1,true],[1,false],[0,false]]', [5, 12, 20, 9], "the jam's pads to play");
    });

    test('a jam made in Chromium lands every switch on the frame it was heard on there', async () => {
      await browser.newTab();
      await browser.goto('about:blank');
      await openToy(server.url, { fragment: '#jam=' + chromiumJam.code });
      // WebKitGTK's sound starts its first second of sound late and then renders it in one
      // burst, which no lead keeps ahead of: a pad played first has it running.
      await click('happer9');
      await until(playedAtLeast, (await inPage(played)) + 24000);
      await click('playjam');
      await until(() => looppadsTest.jam().played > 0 && !looppadsTest.jam().playing, undefined, 'the jam to play to its end');
      const kept = await inPage(() => looppadsTest.jam().actions);
      assert.deepEqual(landings(kept), landings(chromiumJam.actions));
    });

    test('Back closes the interstitial as Escape does, and elsewhere leaves the toy', async () => {
      const previous = server.url + 'looppads.css';
      await browser.newTab();
      await browser.goto(previous);
      await browser.goto(server.url + '?test');
      const entries = await until(() => window.looppadsTest && looppadsTest.pad(1) !== null && history.length);
      await until((n) => looppadsTest.element('houseAd').shown && history.length === n + 1, entries, 'the interstitial and its history entry');
      await inPage(() => history.back());
      await until(() => !looppadsTest.element('houseAd').shown && looppadsTest.element('houseBanner').shown, undefined, 'the interstitial to close');
      assert.equal(await inPage(() => location.search), '?test');
      await inPage(() => history.back());
      // (Read in the page: the driver's own idea of the address may lag behind a history step.)
      await poll(async () => (await inPage(() => location.href)) === previous, 'Back to leave the toy');
    });

    test('the exit button closes the sound once and ends the toy on a page that offers to start again', async () => {
      await openToy();
      await inPage(() => {
        const audio = looppadsTest.audio;
        const close = audio.close.bind(audio);
        window.closings = 0;
        window.failures = [];
        audio.close = () => (window.closings++, close());
        addEventListener('error', (e) => failures.push(e.message));
        addEventListener('unhandledrejection', (e) => failures.push(String(e.reason)));
      });
      await click('exiter');
      await until(() => !document.getElementById('ended').hidden && looppadsTest.audio.state === 'closed', undefined, 'the end page');
      // A frame and a task later, any failure of the closing has been told.
      await inPage(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
      assert.deepEqual(await inPage(() => ({ closings, failures })), { closings: 1, failures: [] });
      assert.match(await inPage(() => document.getElementById('ended').textContent), /Start again/);
    });

    test('the page starts again without a network once it has been visited', async () => {
      const own = await serve(true);
      await browser.newTab();
      try {
        await browser.goto(own.url + '?test');
        await until(async () => {
          const registration = await navigator.serviceWorker.ready;
          return registration.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
        }, undefined, 'the service worker to hold the page');
      } finally {
        await own.stop();
      }
      await browser.goto(own.url + '?test');
      await until(() => window.looppadsTest && looppadsTest.pad(1) !== null, undefined, 'the toy to start offline');
    });
  });
}
