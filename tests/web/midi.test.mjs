// Pad controllers on the page, through a Web MIDI access made by the test (the browsers here
// have no MIDI devices): asked for only from the menu, the same map and lights as the desktop's.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { close, element, nextFrames, openToy, pad, pagesAtOnce, screenshotPath, tap, toyUnderTest, waitFor } from './lib.mjs';

const toy = toyUnderTest();

// In the page: navigator.requestMIDIAccess answers with one controller, an input and an
// output. window.midi counts the requests, plays notes (play) and keeps what the output got.
function fakeMidi() {
  const input = { id: 'pads', type: 'input', state: 'connected', onmidimessage: null };
  const sent = [];
  const output = { id: 'lights', type: 'output', state: 'connected', send: (data) => sent.push(Array.from(data)) };
  window.midi = {
    asked: 0,
    sent,
    play: (...bytes) => input.onmidimessage({ data: new Uint8Array(bytes) }),
    // The last velocity the output got for each note.
    lights: () => Object.fromEntries(sent.filter((m) => m[0] === 0x90).map((m) => [m[1], m[2]])),
  };
  navigator.requestMIDIAccess = async () => {
    window.midi.asked++;
    return { inputs: new Map([[input.id, input]]), outputs: new Map([[output.id, output]]), onstatechange: null };
  };
}

function noMidi() {
  delete Navigator.prototype.requestMIDIAccess;
  delete navigator.requestMIDIAccess;
}

describe('pad controllers', { concurrency: pagesAtOnce }, () => {
  test('MIDI is asked for from the menu only; notes switch pads, control changes move knobs, lights follow', async () => {
    const page = await openToy(toy.browser, toy.url, {}, fakeMidi);
    assert.equal(await page.evaluate(() => window.midi.asked), 0, 'asked at start');
    await tap(page, 'showmenu');
    assert.equal((await element(page, 'midi_mc')).shown, true);
    await nextFrames(page);
    await page.screenshot({ path: screenshotPath('phone-menu-midi') });
    await tap(page, 'midi_mc');
    // The controller that connects gets all 31 lights, off.
    await waitFor(page, () => Object.keys(window.midi.lights()).length === 31);
    assert.ok(Object.values(await page.evaluate(() => window.midi.lights())).every((v) => v === 0));
    assert.equal(await page.evaluate(() => window.midi.asked), 1);
    await tap(page, 'showmenu');

    await page.evaluate(() => {
      window.midi.play(0x90, 36, 100);
      window.midi.play(0x90, 40, 100, 66, 127);  // running status
      window.midi.play(0x80, 36, 0);  // note-offs and notes outside the map do nothing
      window.midi.play(0x90, 40, 0);
      window.midi.play(0x90, 67, 100);
    });
    for (const n of [1, 5, 31]) assert.equal((await pad(page, n)).hup, false, `pad ${n}`);
    assert.equal((await pad(page, 2)).hup, true);
    await waitFor(page, () => [36, 40, 66].every((n) => window.midi.lights()[n] === 127));
    // A touch switches a pad too, and its light follows.
    await tap(page, 'happer2');
    await waitFor(page, () => window.midi.lights()[37] === 127);

    await tap(page, 'vcontrol');
    const before = (await element(page, 'volume_mc5')).y;
    await page.evaluate(() => window.midi.play(0xb0, 5, 0));
    const after = await element(page, 'volume_mc5');
    assert.ok(after.y > before + 10, `knob 5 from ${before} to ${after.y}`);

    await page.evaluate(() => window.midi.play(0x90, 36, 1, 40, 1, 66, 1));
    await waitFor(page, () => [36, 40, 66].every((n) => window.midi.lights()[n] === 0));
    assert.equal((await pad(page, 1)).hup, true);
    await close(page);
  });

  test('where the browser has no Web MIDI the menu has no MIDI entry', async () => {
    const page = await openToy(toy.browser, toy.url, {}, noMidi);
    await tap(page, 'showmenu');
    assert.equal((await element(page, 'play_mc')).shown, true);
    assert.equal((await element(page, 'midi_mc')).shown, false);
    await close(page);
  });
});
