// The toy's audio thread: an AudioWorklet processor that runs the mixer's audio side
// (mixer_worklet.wasm, a module of its own with memory of its own).
//
// The page hands it the module's bytes when it is made, then each decoded sound once (its
// samples interleaved by the page and transferred), then the mixer's states as the main thread
// publishes them. A sound is copied into the module's memory a slice per render quantum, so its
// arrival costs no quantum more than a small share of its budget. The states and the readings
// are bytes that the module writes and reads (MixWire.h); this script only carries them. It
// posts the readings back at frame rate when they change, and for the browser tests
// (processorOptions.testing) what it played.
'use strict';

// Render quanta between two postings of the readings: 6 x 128 frames, 16 ms.
const READINGS_EVERY = 6;
// Frames of played sound posted at once for the tests.
const CAPTURE_FRAMES = 1024;
// Samples of an arriving sound copied into the module per render quantum: 64 KiB, a few
// microseconds of a quantum's 2.7 ms.
const COPY_PER_QUANTUM = 16384;
// Buffers the readings travel in, each large enough for any readings message (the module says
// how large), handed to the page and back: posting them allocates none.
const READINGS_BUFFERS = 3;

class LoopPadsMixer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    try {
      this.open(o);
    } catch (e) {
      this.mixer = null;
      this.port.postMessage({ error: e.message });
    }
    this.port.onmessage = (message) => this.receive(message.data);
  }

  open(o) {
    const module = new WebAssembly.Module(o.wasm);
    // The module's only imports: news that its memory grew (views are made afresh anyway) and
    // the end of a program that failed, which says so.
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      if (entry.kind !== 'function') throw new Error(`the mixer module asks for ${entry.module}.${entry.name}`);
      (imports[entry.module] ??= {})[entry.name] =
        entry.name === 'emscripten_notify_memory_growth'
          ? () => {}
          : () => {
              throw new Error(`the mixer stopped (${entry.name})`);
            };
    }
    this.mixer = new WebAssembly.Instance(module, imports).exports;
    this.mixer._initialize();
    this.mixer.looppads_open(o.voices, o.sounds);
    this.quanta = 0;
    // Sounds whose samples are on their way into the module, in the order they came.
    this.arriving = [];
    this.spare = [];
    this.readingsCapacity = this.mixer.looppads_readings_capacity();
    for (let i = 0; i < READINGS_BUFFERS; i++) this.spare.push(new Uint8Array(this.readingsCapacity));
    this.readingsMessage = { readings: null, bytes: 0 };
    if (o.testing) {
      this.capture = new Float32Array(2 * CAPTURE_FRAMES);
      this.captured = 0;
    }
  }

  // A view of the module's memory, made afresh: the memory may have grown since the last one.
  view(Type, at, length) {
    const buffer = this.mixer.memory.buffer;
    return new Type(buffer, at, length);
  }

  receive(data) {
    if (!this.mixer) return;
    if (data.state) {
      const at = this.mixer.looppads_inbox(data.state.byteLength);
      if (!at) return;
      new Uint8Array(this.mixer.memory.buffer, at, data.state.byteLength).set(data.state);
      this.mixer.looppads_take_state(data.state.byteLength);
    } else if (data.spare instanceof Uint8Array && data.spare.length === this.readingsCapacity) {
      this.spare.push(data.spare);
    } else if (data.sound !== undefined && data.samples instanceof Float32Array) {
      this.arriving.push({ sound: data.sound, samples: data.samples, done: 0, at: 0 });
      // Before the first quantum (a context the browser has not started yet) there is no
      // budget to keep: the sound goes in whole.
      if (this.quanta === 0) while (this.arriving.length) this.copySlice();
    }
  }

  // The next slice of the first sound on its way; once all of it is in, it plays.
  copySlice() {
    const next = this.arriving[0];
    if (next.done === 0) {
      next.at = this.mixer.looppads_sound(next.sound, next.samples.length / 2);
      if (!next.at) {
        this.arriving.shift();
        return;
      }
    }
    const end = Math.min(next.done + COPY_PER_QUANTUM, next.samples.length);
    new Float32Array(this.mixer.memory.buffer, next.at + 4 * next.done, end - next.done).set(next.samples.subarray(next.done, end));
    next.done = end;
    if (end === next.samples.length) {
      this.mixer.looppads_sound_arrived(next.sound);
      this.arriving.shift();
    }
  }

  process(inputs, outputs) {
    if (!this.mixer) return false;
    const left = outputs[0][0];
    const right = outputs[0][1];
    const frames = left.length;
    if (this.capture && this.quanta === 0) this.port.postMessage({ firstFrame: currentFrame });
    const at = this.mixer.looppads_render(frames, currentFrame);
    if (!at) return true;
    if (!this.block || this.block.buffer !== this.mixer.memory.buffer || this.block.byteOffset !== at || this.block.length !== 2 * frames)
      this.block = this.view(Float32Array, at, 2 * frames);
    const block = this.block;
    for (let i = 0; i < frames; i++) {
      left[i] = block[2 * i];
      right[i] = block[2 * i + 1];
    }
    if (++this.quanta % READINGS_EVERY === 0) this.postReadings();
    if (this.arriving.length) this.copySlice();
    if (this.capture) this.record(block, frames);
    return true;
  }

  // The readings, when they differ from the last ones posted (the module tells): a page with
  // nothing to show sleeps. They are copied into a spare buffer and transferred; while the page
  // holds every buffer, the newest readings wait for the next posting.
  postReadings() {
    if (!this.spare.length) return;
    const at = this.mixer.looppads_readings();
    if (!at) return;
    const bytes = this.mixer.looppads_readings_bytes();
    const buffer = this.spare.pop();
    if (!this.memory || this.memory.buffer !== this.mixer.memory.buffer) this.memory = new Uint8Array(this.mixer.memory.buffer);
    const memory = this.memory;
    for (let i = 0; i < bytes; i++) buffer[i] = memory[at + i];
    this.readingsMessage.readings = buffer;
    this.readingsMessage.bytes = bytes;
    this.port.postMessage(this.readingsMessage, [buffer.buffer]);
  }

  record(block, frames) {
    for (let i = 0; i < frames; i++) {
      if (this.captured === CAPTURE_FRAMES) {
        this.port.postMessage({ captured: this.capture, quantum: frames }, [this.capture.buffer]);
        this.capture = new Float32Array(2 * CAPTURE_FRAMES);
        this.captured = 0;
      }
      this.capture[2 * this.captured] = block[2 * i];
      this.capture[2 * this.captured + 1] = block[2 * i + 1];
      this.captured++;
    }
  }
}

registerProcessor('looppads-mixer', LoopPadsMixer);
