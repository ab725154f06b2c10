// The toy's audio thread: an AudioWorklet processor that renders the mixer.
//
// It runs a second instance of the program's module on the page's shared memory. That
// instance never runs the program: it gets a stack of its own (the first instance's stack is
// in use on the main thread), and only the mixer's render entry is ever called, which touches
// nothing but the mixer's own memory and imports nothing. Every import is therefore a stub that
// fails loudly should it ever be called here.
'use strict';

class LoopPadsMixer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    try {
      this.open(options.processorOptions);
    } catch (e) {
      this.port.postMessage({ error: e.message });
      this.render = null;
    }
  }

  open(o) {
    const imports = {};
    for (const entry of WebAssembly.Module.imports(o.module)) {
      const space = (imports[entry.module] ??= {});
      if (entry.kind === 'memory') {
        space[entry.name] = o.memory;
      } else if (entry.kind === 'function') {
        space[entry.name] = () => {
          throw new Error(`${entry.name} cannot run on the audio thread`);
        };
      }
    }
    const exports = new WebAssembly.Instance(o.module, imports).exports;
    exports.emscripten_stack_set_limits(o.stackTop, o.stackBase);
    exports.stackRestore(o.stackTop);
    this.render = exports.looppads_render;
    this.mixer = o.mixer;
    this.bufferFrames = o.bufferFrames;
    this.block = new Float32Array(o.memory.buffer, o.buffer, 2 * o.bufferFrames);
    // Test pages read what was played back from a ring of interleaved frames, with the count of
    // frames played and the size of the last block.
    if (o.capture) {
      this.capture = new Float32Array(o.capture.samples);
      this.captured = new Int32Array(o.capture.written);
    }
  }

  process(inputs, outputs) {
    if (!this.render) return false;
    const left = outputs[0][0];
    const right = outputs[0][1];
    const frames = Math.min(left.length, this.bufferFrames);
    this.render(this.mixer, this.block.byteOffset, frames);
    const block = this.block;
    for (let i = 0; i < frames; i++) {
      left[i] = block[2 * i];
      right[i] = block[2 * i + 1];
    }
    if (this.capture) this.record(frames);
    return true;
  }

  record(frames) {
    const ring = this.capture;
    const ringFrames = ring.length / 2;
    let at = Atomics.load(this.captured, 0);
    for (let i = 0; i < frames; i++, at++) {
      const k = 2 * (at % ringFrames);
      ring[k] = this.block[2 * i];
      ring[k + 1] = this.block[2 * i + 1];
    }
    Atomics.store(this.captured, 0, at);
    Atomics.store(this.captured, 1, frames);
  }
}

registerProcessor('looppads-mixer', LoopPadsMixer);
