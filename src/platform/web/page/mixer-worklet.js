// The toy's audio thread: an AudioWorklet processor that runs the mixer's audio side
// (mixer_worklet.wasm, a module of its own with memory of its own).
//
// The page hands it the module's bytes when it is made, then each decoded sound once (its
// channels transferred, interleaved here into the module's memory), then the mixer's states as
// the main thread publishes them. It posts the readings (peaks, positions, endings) back at
// frame rate, and for the browser tests (processorOptions.testing) what it played.
'use strict';

// Render quanta between two postings of the readings: 6 x 128 frames, 16 ms.
const READINGS_EVERY = 6;
// Frames of played sound posted at once for the tests.
const CAPTURE_FRAMES = 1024;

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
    this.posted = new Uint32Array(0);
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
      const at = this.mixer.looppads_inbox(data.state.length);
      if (!at) return;
      this.view(Uint32Array, at, data.state.length).set(data.state);
      this.mixer.looppads_take_state(data.state.length);
    } else if (data.sound !== undefined) {
      const left = data.left;
      const right = data.right || left;
      const at = this.mixer.looppads_sound(data.sound, left.length);
      if (!at) return;
      const out = this.view(Float32Array, at, 2 * left.length);
      for (let i = 0; i < left.length; i++) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
      }
    }
  }

  process(inputs, outputs) {
    if (!this.mixer) return false;
    const left = outputs[0][0];
    const right = outputs[0][1];
    const frames = left.length;
    const at = this.mixer.looppads_render(frames);
    if (!at) return true;
    if (!this.block || this.block.buffer !== this.mixer.memory.buffer || this.block.byteOffset !== at || this.block.length !== 2 * frames)
      this.block = this.view(Float32Array, at, 2 * frames);
    const block = this.block;
    for (let i = 0; i < frames; i++) {
      left[i] = block[2 * i];
      right[i] = block[2 * i + 1];
    }
    if (++this.quanta % READINGS_EVERY === 0) this.postReadings();
    if (this.capture) this.record(block, frames);
    return true;
  }

  // The readings, when one of them other than a position differs from the last ones posted:
  // the loops' positions move all the time, and a page with nothing else to show sleeps.
  postReadings() {
    const at = this.mixer.looppads_readings();
    const words = this.mixer.looppads_readings_words();
    const readings = this.view(Uint32Array, at, words);
    const last = this.posted;
    let same = last.length === words;
    // Each slot's words after the count: left, right, position, then the three generations.
    for (let i = 0; same && i < words; i++) same = (i - 1) % 6 === 2 || last[i] === readings[i];
    if (same) return;
    this.posted = readings.slice();
    const copy = this.posted.slice();
    this.port.postMessage({ readings: copy }, [copy.buffer]);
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
