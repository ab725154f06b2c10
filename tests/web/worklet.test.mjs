// The shipped audio worklet (mixer-worklet.js with mixer_worklet.wasm) run in node: a fake
// AudioWorkletProcessor around the real script, fed the messages a page could send. The
// module is 32-bit, so a count that wraps a 32-bit product reaches its checks as it would on a
// phone. Prints the render quanta's times while a sound arrives (a benchmark figure, not a check).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

// As lib.mjs has it, without the browsers this file does not need.
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.LOOPPADS_SITE || path.join(root, 'build/web/site');

const kQuantum = 128;
const kVoices = 128;
const kSounds = 33;

// The worklet's processor class, loaded as the browser loads it.
function loadProcessor() {
  let Processor = null;
  const context = {
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { posted: [], postMessage(m) { this.posted.push(m); }, onmessage: null };
      }
    },
    registerProcessor: (name, c) => (Processor = c),
    WebAssembly,
    Math,
    Float32Array,
    Uint8Array,
    Uint32Array,
    Error,
    currentFrame: 0,  // the context's frame at the quantum's start, as the browser keeps it
  };
  vm.runInNewContext(readFileSync(path.join(site, 'mixer-worklet.js'), 'utf8'), context);
  const wasm = readFileSync(path.join(site, 'mixer_worklet.wasm'));
  const processor = new Processor({ processorOptions: { wasm, voices: kVoices, sounds: kSounds } });
  processor.context = context;
  return processor;
}

// A state message as MixState lays it out (MixState.h): `used`, its serial and the frame it
// takes effect on (0: at once), then 32 bytes per slot.
let serial = 0;
function state(slots, { count = slots.length, extra = 0, atFrame = 0 } = {}) {
  const bytes = new Uint8Array(16 + 32 * slots.length + extra);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, count, true);
  view.setUint32(4, ++serial, true);
  view.setBigInt64(8, BigInt(atFrame), true);
  slots.forEach((s, i) => {
    const at = 16 + 32 * i;
    view.setUint32(at, s.sound, true);
    view.setUint32(at + 4, s.generation, true);
    view.setBigInt64(at + 8, BigInt(s.offset ?? 0), true);
    view.setInt32(at + 16, s.loops ?? 9999, true);
    view.setFloat32(at + 20, s.volume ?? 1, true);
    bytes[at + 25] = s.stopped ? 1 : 0;
  });
  return bytes;
}

function render(processor, quanta = 1) {
  const out = [new Float32Array(kQuantum), new Float32Array(kQuantum)];
  for (let q = 0; q < quanta; q++) {
    processor.process([], [out]);
    processor.context.currentFrame += kQuantum;
  }
  return out;
}

// A constant sound, interleaved as the page hands it over.
function sound(frames, level) {
  return new Float32Array(2 * frames).fill(level);
}

function arrive(processor, index, samples) {
  processor.receive({ sound: index, samples });
  while (processor.arriving.length) render(processor);
}

test('the worklet refuses every state message whose size is not its count of slots', () => {
  const processor = loadProcessor();
  arrive(processor, 0, sound(1000, 0.25));
  processor.receive({ state: state([{ sound: 0, generation: 1, volume: 1 }]) });
  assert.equal(render(processor, 2)[0][5], 0.25);
  const silencing = [{ sound: 0, generation: 1, volume: 0 }];
  const hostile = [
    ['a count that wraps a 32-bit product', state(silencing, { count: 0x80000001 })],
    ['a count that wraps to the size', state(silencing, { count: 0x08000001 })],
    ['the largest count', state(silencing, { count: 0xffffffff })],
    ['a slot cut short', state(silencing, { extra: -1 })],
    ['a byte more', state(silencing, { extra: 1 })],
    ['more slots than counted', state([...silencing, ...silencing], { count: 1 })],
    ['more slots than a state holds', state(new Array(kVoices + 1).fill(silencing[0]))],
    ['shorter than the header', new Uint8Array(3)],
  ];
  for (const [what, message] of hostile) {
    processor.receive({ state: message });
    assert.equal(render(processor, 2)[0][5], 0.25, what);
  }
  processor.receive({ state: state(silencing) });
  assert.equal(render(processor, 2)[0][5], 0, 'a state of the right size is taken');
});

test('a state for a frame of the context lands on it, and the readings say so', () => {
  const processor = loadProcessor();
  arrive(processor, 0, sound(1000, 0.25));
  processor.context.currentFrame = 1000 * kQuantum;  // the context ran long before the worklet
  render(processor, 3);
  const frame = 1003 * kQuantum + 77;
  const s = state([{ sound: 0, generation: 1, volume: 1 }], { atFrame: frame });
  const sent = new DataView(s.buffer).getUint32(4, true);
  // The readings as each is posted (the worklet reuses its message and buffers).
  const reports = [];
  processor.port.postMessage = (m) => {
    if (!m.readings) return;
    const view = new DataView(m.readings.buffer);
    for (let i = 0; i < view.getUint32(4, true); i++)
      reports.push([view.getUint32(8 + 16 * i, true), Number(view.getBigInt64(8 + 16 * i + 8, true))]);
    processor.receive({ spare: m.readings });
  };
  processor.receive({ state: s });
  const [left] = render(processor, 1);
  assert.equal(left[76], 0, 'silent before its frame');
  assert.equal(left[77], 0.25, 'from its frame on');
  render(processor, 12);
  assert.deepEqual(reports, [[sent, frame]]);
});

test('a slot naming a sound the worklet does not hold, or values out of range, plays nothing wrong', () => {
  const processor = loadProcessor();
  arrive(processor, 0, sound(1000, 0.25));
  processor.receive({
    state: state([
      { sound: 0, generation: 1, volume: NaN },
      { sound: 40, generation: 1 },
      { sound: 0xffffffff, generation: 1 },
      { sound: 0, generation: 2, offset: -5, loops: -3, volume: 1e30 },
    ]),
  });
  const [left] = render(processor, 4);
  assert.equal(left[100], 0.25, 'the last slot alone plays, at volume 1');
});

test('a sound arriving while eight pads play is copied in across quanta, growing no memory', () => {
  const processor = loadProcessor();
  const loopFrames = 180000;
  for (let i = 0; i < 8; i++) arrive(processor, i, sound(loopFrames, 0.01));
  processor.receive({ state: state(Array.from({ length: 31 }, (_, i) => ({ sound: i, generation: 1, volume: i < 9 ? 1 : 0 }))) });
  render(processor, 100);
  const memory = processor.mixer.memory.buffer.byteLength;
  const times = [];
  let quanta = 0;
  processor.receive({ sound: 8, samples: sound(loopFrames, 0.01) });
  while (processor.arriving.length) {
    const start = process.hrtime.bigint();
    render(processor);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    quanta++;
  }
  const [left] = render(processor, 2);
  assert.ok(Math.abs(left[100] - 0.09) < 1e-6, `the ninth pad joins: ${left[100]}`);
  assert.ok(quanta > 10, `spread over ${quanta} quanta`);
  assert.equal(processor.mixer.memory.buffer.byteLength, memory, 'no memory grown');
  times.sort((a, b) => a - b);
  console.log(
    `worklet: a 180000-frame sound arriving under 8 pads: ${quanta} quanta, ` +
      `median ${times[quanta >> 1].toFixed(3)} ms, slowest ${times[quanta - 1].toFixed(3)} ms ` +
      `(budget ${((kQuantum / 48000) * 1000).toFixed(3)} ms)`,
  );
});

test('the readings travel in the worklet\'s own buffers, posted only when they change', () => {
  const processor = loadProcessor();
  arrive(processor, 0, sound(1000, 0.25));
  const posted = () => processor.port.posted.filter((m) => m.readings);
  processor.receive({ state: state([{ sound: 0, generation: 1, volume: 1 }]) });
  render(processor, 60);
  const first = posted();
  assert.ok(first.length >= 1, 'a playback that starts changes the readings');
  const slots = new DataView(first[0].readings.buffer).getUint32(0, true);
  assert.equal(first[0].bytes, 8 + 16 * 16 + 20 * slots, 'a readings message of its slots');
  processor.receive({ state: state([{ sound: 0, generation: 1, volume: 0 }]) });
  render(processor, 600);
  const held = posted().length;
  assert.ok(held <= 3, `no more buffers than it made: ${held}`);
  for (const m of posted()) processor.receive({ spare: new Uint8Array(m.readings.length) });
  processor.receive({ state: state([{ sound: 0, generation: 1, volume: 0.5 }]) });
  render(processor, 60);
  assert.ok(posted().length > held, 'buffers handed back carry the newest readings');
  const before = posted().length;
  render(processor, 600);
  const after = posted().filter((m, i) => i >= before && m.readings);
  assert.ok(after.length <= 1, 'a steady loop posts nothing more once its peaks settle');
});
