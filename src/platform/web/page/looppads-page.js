// The page's side of the toy: what the C++ program needs from browser APIs that emscripten's
// html5.h does not cover. The program (looppads.js and looppads.wasm) calls into `LoopPads`;
// everything the toy does is decided there, not here.
//
//   start-up     the module, its shared memory, the sounds decoded at 48 kHz
//   audio        the AudioContext and the worklet that renders the mixer (mixer-worklet.js)
//   drawing      shape images and labels on the 2D canvas
//   gestures     the first touch: sound on, full screen, landscape
//   services     addresses, keep-awake, the invisible text input, the end of the toy
'use strict';

var LoopPads = (() => {
  const testing = new URLSearchParams(location.search).has('test');
  const canvas = document.getElementById('stage');
  const ctx = canvas.getContext('2d', { alpha: false });
  const keys = document.getElementById('keys');
  const status = document.getElementById('status');
  const audio = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
  const decoded = {};
  let wasmModule = null;
  let node = null;
  let ended = false;

  function fail(message) {
    console.error('looppads: ' + message);
    status.textContent = 'The toy cannot start: ' + message;
    status.className = 'error';
    status.hidden = false;
  }

  // ---- start-up ----

  // The program's memory is shared with the audio worklet, which browsers allow only to a
  // cross-origin isolated page on a secure origin; the program is loaded only where it can run.
  function loadProgram() {
    if (!window.crossOriginIsolated) {
      fail('the page needs a secure origin and its isolation headers: serve it with scripts/web.sh');
      return;
    }
    const script = document.createElement('script');
    script.src = 'looppads.js';
    script.onerror = () => fail('looppads.js cannot be loaded');
    document.body.append(script);
  }

  window.Module = {
    // The compiled module is kept: the audio worklet makes its own instance of it.
    instantiateWasm(imports, receive) {
      WebAssembly.compileStreaming(fetch('looppads.wasm'))
        .then((module) => {
          wasmModule = module;
          return WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
        })
        .catch((e) => fail('looppads.wasm: ' + e.message));
      return {};
    },
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    onAbort: (what) => fail('stopped (' + what + ')'),
  };

  async function fetchSound(name) {
    const file = 'sounds/' + name + '.flac';
    const response = await fetch(file);
    if (!response.ok) throw new Error(file + ': ' + response.status + ' ' + response.statusText);
    try {
      // A 48 kHz context decodes at 48 kHz: every loop keeps its exact length.
      return await audio.decodeAudioData(await response.arrayBuffer());
    } catch (e) {
      throw new Error(file + ': cannot be decoded (' + e.message + ')');
    }
  }

  async function loadSounds(names) {
    try {
      const buffers = await Promise.all(names.map(fetchSound));
      buffers.forEach((buffer, index) => {
        const at = Module._looppads_sound_buffer(index, buffer.length) >> 2;
        const out = Module.HEAPF32.subarray(at, at + 2 * buffer.length);
        const left = buffer.getChannelData(0);
        const right = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left;
        for (let i = 0; i < buffer.length; i++) {
          out[2 * i] = left[i];
          out[2 * i + 1] = right[i];
        }
        if (testing) decoded[names[index]] = buffer;
      });
      await Promise.all([document.fonts.load('16px "DejaVu Sans"'), document.fonts.load('bold 16px "DejaVu Sans"')]);
      status.hidden = true;
      Module._looppads_sounds_loaded();
      if (testing) window.looppadsTest = testHooks(performance.now());
    } catch (e) {
      fail(e.message);
    }
  }

  // ---- audio ----

  let capture = null;

  function openAudio(mixer, buffer, bufferFrames, stackBase, stackTop) {
    if (testing) {
      const ringFrames = 48000 * 30;
      capture = { samples: new SharedArrayBuffer(8 * ringFrames), written: new SharedArrayBuffer(8) };
    }
    audio.audioWorklet
      .addModule('mixer-worklet.js')
      .then(() => {
        if (ended) return;
        node = new AudioWorkletNode(audio, 'looppads-mixer', {
          numberOfInputs: 0,
          numberOfOutputs: 1,
          outputChannelCount: [2],
          processorOptions: { module: wasmModule, memory: Module.wasmMemory, mixer, buffer, bufferFrames, stackBase, stackTop, capture },
        });
        node.port.onmessage = (message) => fail('the sound cannot start: ' + message.data.error);
        node.onprocessorerror = () => fail('the sound stopped');
        node.connect(audio.destination);
        // Where the browser lets this page play without a gesture, the sound starts now;
        // elsewhere this waits for the first touch, click or key.
        audio.resume().catch(() => {});
      })
      .catch((e) => fail('the sound cannot start: ' + e.message));
  }

  function closeAudio() {
    ended = true;
    if (node) node.disconnect();
    if (audio.state !== 'closed') audio.close();
  }

  // ---- drawing ----

  const blends = ['source-over', 'lighter', 'multiply'];
  const aligns = ['center', 'left', 'right'];
  const shapes = [];
  const labels = [];
  // DejaVu Sans: ascent and line height in ems.
  const ascent = 0.928;
  const lineHeight = 1.164;

  function shapeImage(id, argb, width, height) {
    if (!width || !height) {
      shapes[id] = null;
      return;
    }
    const from = Module.HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height);
    const image = new ImageData(width, height);
    const to = image.data;
    for (let i = 0, j = 0; i < from.length; i++, j += 4) {
      const p = from[i];
      to[j] = (p >>> 16) & 255;
      to[j + 1] = (p >>> 8) & 255;
      to[j + 2] = p & 255;
      to[j + 3] = p >>> 24;
    }
    const picture = shapes[id] || (shapes[id] = document.createElement('canvas'));
    picture.width = width;
    picture.height = height;
    picture.getContext('2d').putImageData(image, 0, 0);
  }

  function labelText(id, text) {
    labels[id] = text.split('\n');
  }

  function beginFrame(width, height, r, g, b, left, top, right, bottom) {
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = `rgb(${r},${g},${b})`;
    ctx.fillRect(left, top, right - left, bottom - top);
  }

  function drawShape(id, x, y, alpha, blend) {
    const picture = shapes[id];
    if (!picture) return;
    ctx.globalAlpha = alpha;
    ctx.globalCompositeOperation = blends[blend];
    ctx.drawImage(picture, x, y);
  }

  function drawLabel(id, x, y, width, height, pixels, bold, align, color, blend) {
    const lines = labels[id];
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = blends[blend];
    ctx.font = (bold ? 'bold ' : '') + pixels + 'px "DejaVu Sans"';
    ctx.fillStyle = `rgba(${color >>> 24},${(color >>> 16) & 255},${(color >>> 8) & 255},${(color & 255) / 255})`;
    ctx.textAlign = aligns[align];
    ctx.textBaseline = 'alphabetic';
    const step = Math.round(pixels * lineHeight);
    const top = Math.round(y + (height - step * lines.length) / 2);
    const at = Math.round(align === 1 ? x : align === 2 ? x + width : x + width / 2);
    lines.forEach((line, i) => ctx.fillText(line, at, top + i * step + Math.round(pixels * ascent)));
  }

  function setHandCursor(on) {
    canvas.style.cursor = on ? 'pointer' : '';
  }

  // ---- gestures ----

  // Browsers let sound start, full screen and the screen's orientation be taken only in answer
  // to the user: a touch's end, a click, a key.
  let askedFullScreen = false;
  let focusOnTouchEnd = false;

  function answerGesture(event) {
    if (ended) return;
    if (audio.state === 'suspended') audio.resume();
    if (event.type === 'touchend') {
      if (!askedFullScreen && document.fullscreenEnabled && !document.fullscreenElement) {
        askedFullScreen = true;
        document.documentElement
          .requestFullscreen({ navigationUI: 'hide' })
          .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});
      }
      // A keyboard asked for during the touch comes up now, in the answer to it.
      if (focusOnTouchEnd) {
        focusOnTouchEnd = false;
        keys.blur();
        keys.focus({ preventScroll: true });
      }
    }
  }
  for (const type of ['touchend', 'mousedown', 'keydown']) addEventListener(type, answerGesture, { capture: true, passive: true });

  // ---- services ----

  // Android's browser hands store-app addresses to the store app.
  function onAndroid() {
    return /Android/i.test(navigator.userAgent);
  }

  function openAddress(address, newWindow) {
    if (newWindow) window.open(address, '_blank', 'noopener');
    else window.open(address, '_self');
  }

  let wantAwake = false;
  let wakeLock = null;

  async function holdWakeLock() {
    if (!wantAwake || ended || wakeLock || !('wakeLock' in navigator) || document.visibilityState !== 'visible') return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => (wakeLock = null));
    } catch (e) {
      // Not allowed at this moment (a hidden or unfocused page): tried again when shown.
    }
  }
  document.addEventListener('visibilitychange', holdWakeLock);

  function keepAwake() {
    wantAwake = true;
    holdWakeLock();
  }

  function focusKeys() {
    keys.value = '';
    keys.focus({ preventScroll: true });
    focusOnTouchEnd = true;
  }

  function blurKeys() {
    focusOnTouchEnd = false;
    keys.blur();
  }

  // Phone keyboards often report key code 229 and hand over only the text: each character typed
  // goes to the program, which makes it a key press. The field is emptied at once, except while
  // an input method composes a word, when only what it adds counts.
  let composing = false;
  let seen = '';
  keys.addEventListener('compositionstart', () => (composing = true));
  keys.addEventListener('compositionend', () => {
    composing = false;
    keys.value = seen = '';
  });
  keys.addEventListener('input', (event) => {
    const value = keys.value;
    let added;
    if (event.inputType === 'insertLineBreak') added = '\n';
    else if (event.inputType && event.inputType.startsWith('delete')) added = '\b';
    else added = value.startsWith(seen) ? value.slice(seen.length) : event.data || '';
    seen = value;
    if (!composing) keys.value = seen = '';
    for (const character of added) Module._looppads_typed(character.codePointAt(0));
  });

  function showEnded() {
    closeAudio();
    wantAwake = false;
    if (wakeLock) wakeLock.release();
    keys.blur();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    canvas.hidden = true;
    document.getElementById('ended').hidden = false;
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  loadProgram();

  // What the browser tests read (pages opened with ?test), from the moment the toy has started.
  function testHooks(startedAt) {
    return {
      element: (name) => JSON.parse(Module.ccall('looppads_test_element', 'string', ['string'], [name])),
      pad: (n) => JSON.parse(Module.ccall('looppads_test_pad', 'string', ['number'], [n])),
      capture: () => capture,
      decoded,
      audio,
      startedAt,
    };
  }

  return { loadSounds, fail, openAudio, closeAudio, shapeImage, labelText, beginFrame, drawShape, drawLabel, setHandCursor, onAndroid, openAddress, keepAwake, focusKeys, blurKeys, showEnded };
})();
