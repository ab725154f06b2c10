// The page's side of the toy: what the C++ program needs from browser APIs that emscripten's
// html5.h does not cover. The program (looppads.js and looppads.wasm) calls into `LoopPads`;
// everything the toy does is decided there, not here.
//
//   start-up     what the page needs, the program, the loading screen's bar and what it says
//                when something fails; then the toy, with the sounds decoded at 48 kHz behind
//                its intro
//   audio        the AudioContext and the worklet that renders the mixer (mixer-worklet.js),
//                which holds the sounds and gets the mixer's states by message
//   drawing      shape images and labels on the 2D canvas, layers as canvases over it
//   gestures     the first touch: sound on, full screen, landscape
//   services     addresses, keep-awake, the invisible text input, the end of the toy
//   pad controllers   Web MIDI, once the player asks for it from the menu
'use strict';

var LoopPads = (() => {
  const query = new URLSearchParams(location.search);
  const testing = query.has('test');
  // The browser tests hear what was played; a benchmark of the page opens it without that.
  const capturing = testing && !query.has('nocapture');
  // The stage takes the toy's input; what it shows is drawn in tiles over it (see showMain).
  const canvas = document.getElementById('stage');
  const missing = missingFeature();
  const main = missing ? null : new OffscreenCanvas(1, 1);
  const ctx = main && main.getContext('2d', { alpha: false });
  const keys = document.getElementById('keys');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const retry = document.getElementById('retry');
  const audio = missing ? null : openContext();
  const decoded = {};
  let worklet = null;  // resolves to the worklet's node once it runs
  let node = null;
  let ended = false;
  let started = false;
  let soundsIn = false;  // every sound handed over

  // `again`: the failure may pass (a file that did not arrive), so the page offers to try again.
  function fail(what, again = false) {
    console.error('looppads: ' + what);
    message.textContent = 'The toy cannot start: ' + what;
    status.className = 'error';
    status.hidden = false;
    retry.hidden = !again;
  }
  retry.addEventListener('click', () => location.reload());

  // ---- start-up ----

  // A browser may refuse a context where the phone has no sound output at all.
  function openContext() {
    try {
      return new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
    } catch (e) {
      return null;
    }
  }

  // The loading bar: the share of the bytes to load before the toy shows that have arrived (the
  // program and the worklet's module; the sounds come behind the intro). The sizes come from
  // site.json, written with the build, so the bar never runs back as files start; without it
  // each file counts from its first answer.
  const site = fetch('site.json')
    .then((response) => (response.ok ? response.json() : null))
    .catch(() => null)
    .then((listed) => (listed ? listed.files : {}));
  const progress = { received: 0, total: 0 };
  const inTheBar = (file) => file === 'looppads.js' || file.endsWith('.wasm');
  const sizeOf = (sizes, file) => (sizes[file] || [0])[0];

  function showProgress() {
    if (status.className === 'error') return;
    const share = progress.total ? progress.received / progress.total : 0;
    const percent = Math.min(100, Math.floor(100 * share));
    document.getElementById('filled').style.width = percent + '%';
    document.getElementById('bar').setAttribute('aria-valuenow', percent);
    message.textContent = 'Loading… ' + percent + '%';
  }

  // Fetches a file: a response whose body counts its bytes into the bar as they pass (or, where
  // the browser cannot pass a body on, once it has all arrived). `counted`: whether they count
  // as they pass; a page the service worker serves reads them from the phone itself, so the
  // browser's own response goes on, which lets the browser keep a module's compiled code.
  // A file of `size` null is not in the bar.
  async function fetchCounted(file, size, counted = true) {
    let response;
    try {
      response = await fetch(file);
    } catch (e) {
      throw new LoadError(`${file} did not arrive. Check the connection, then try again.`);
    }
    if (!response.ok) throw new LoadError(`${file} did not arrive (the server answered ${response.status}). Try again in a moment.`);
    if (size === null) return response;
    if (!size) {
      size = Number(response.headers.get('Content-Length')) || 0;
      progress.total += size;
    }
    if (!counted || !response.body || typeof TransformStream !== 'function') {
      progress.received += size;
      showProgress();
      return response;
    }
    let length = 0;
    const counter = new TransformStream({
      transform(chunk, passOn) {
        progress.received += Math.min(chunk.length, Math.max(0, size - length));
        length += chunk.length;
        showProgress();
        passOn.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(counter), { headers: response.headers });
  }

  // A whole file's bytes, counted into the bar as they arrive (unless `size` is null).
  async function fetchBytes(file, size) {
    const response = await fetchCounted(file, size);
    try {
      return await response.arrayBuffer();
    } catch (e) {
      throw new LoadError(`${file} did not arrive whole. Check the connection, then try again.`);
    }
  }

  // The program's module, compiled as it streams in where the server names it as WebAssembly.
  async function instantiateProgram(imports) {
    const response = await program;
    const streams = WebAssembly.instantiateStreaming && /^application\/wasm/.test(response.headers.get('Content-Type') || '');
    try {
      return await (streams ? WebAssembly.instantiateStreaming(response, imports) : WebAssembly.instantiate(await response.arrayBuffer(), imports));
    } catch (e) {
      if (e instanceof WebAssembly.CompileError || e instanceof WebAssembly.LinkError) throw new Error('looppads.wasm cannot run in this browser (' + e.message + ')');
      throw new LoadError('looppads.wasm did not arrive whole. Check the connection, then try again.');
    }
  }

  class LoadError extends Error {}

  // The sound plays in an audio worklet, which browsers offer only to a page from a secure
  // address (https, or this very machine); said in words for whoever holds the phone.
  function missingFeature() {
    if (!window.isSecureContext) return 'its sound plays only from a secure address. Open the page with https:// at the start of its address.';
    if (typeof WebAssembly !== 'object' || !window.AudioContext || !window.AudioWorkletNode)
      return 'this browser cannot play its sound. Open the page in an up-to-date Chrome, Firefox or Safari.';
    if (typeof OffscreenCanvas !== 'function' || typeof ImageBitmapRenderingContext !== 'function')
      return 'this browser cannot draw its screen. Open the page in an up-to-date Chrome, Firefox or Safari.';
    return null;
  }

  function unplayable() {
    return 'this phone gives the page no sound output. Check that a speaker or headphones are there, then try again.';
  }

  // The program: its script, and its module fetched here so that its bytes count in the bar
  // (the script hands the instantiation to `instantiateWasm` below).
  let program = null;

  async function loadProgram() {
    if (missing || !audio) {
      fail(missing || unplayable(), !missing);
      return;
    }
    const sizes = await site;
    for (const file of Object.keys(sizes)) if (inTheBar(file)) progress.total += sizeOf(sizes, file);
    showProgress();
    const served = 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;
    program = fetchCounted('looppads.wasm', sizeOf(sizes, 'looppads.wasm'), !served);
    program.catch(() => {});  // said once the program asks for its module
    const script = document.createElement('script');
    script.src = 'looppads.js';
    script.onload = () => {
      progress.received += sizeOf(sizes, 'looppads.js');
      showProgress();
    };
    script.onerror = () => fail('looppads.js did not arrive. Check the connection, then try again.', true);
    document.body.append(script);
  }

  window.Module = {
    instantiateWasm: (imports, receive) => {
      instantiateProgram(imports)
        .then((made) => receive(made.instance, made.module))
        .catch((e) => fail(e.message, e instanceof LoadError));
      return {};
    },
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    onAbort: (what) => fail('stopped (' + what + ')'),
  };

  // The page's sounds are at 48 kHz in two encodings, of which a browser fetches one: Ogg Opus
  // where it says it plays it, else 16-bit FLAC, three times the bytes (Safari before iOS 18.4
  // and macOS 15.4). Every engine decodes either to the loop's exact length
  // (bench/web/decode_check.py measures it). The browser tests take the FLAC with ?test&noopus.
  // The sounds come behind the intro, outside the loading bar.
  const soundType = !(testing && query.has('noopus')) && document.createElement('audio').canPlayType('audio/ogg; codecs=opus') ? 'opus' : 'flac';

  async function fetchSound(name) {
    const file = 'sounds/' + name + '.' + soundType;
    const bytes = await fetchBytes(file, null);
    try {
      // A 48 kHz context decodes at 48 kHz: every loop keeps its exact length.
      return await audio.decodeAudioData(bytes);
    } catch (e) {
      throw new Error(file + ' cannot be played by this browser (' + e.message + ')');
    }
  }

  // Hands a decoded sound to the worklet, which keeps it: interleaved here, on the main thread,
  // in the worklet's own layout, and transferred, so that the audio thread only copies it in.
  function handOver(index, name, buffer) {
    const left = buffer.getChannelData(0);
    const right = buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left;
    if (testing) decoded[name] = { left: left.slice(), right: right.slice() };
    const samples = new Float32Array(2 * left.length);
    for (let i = 0; i < left.length; i++) {
      samples[2 * i] = left[i];
      samples[2 * i + 1] = right[i];
    }
    node.port.postMessage({ sound: index, samples }, [samples.buffer]);
  }

  // The toy starts as soon as the program, the worklet and the fonts are there, the intro over
  // its screen; the sounds follow behind it. They are fetched in `order` (indexes into `names`:
  // what a player reaches for first comes first), a few at a time so that on a slow line the
  // first of them is not held up by all the others, and each is handed to the worklet and the
  // program the moment it is decoded: a loop switched on before its sound is there comes in
  // where it stands once it arrives. A sound that fails is named, with a Try again that fetches
  // what is missing; the toy goes on playing meanwhile.
  async function loadSounds(names, voices, order) {
    try {
      const sizes = await site;
      worklet = openWorklet(voices, names.length, sizes);
      await Promise.all([worklet, document.fonts.load('16px "DejaVu Sans"'), document.fonts.load('bold 16px "DejaVu Sans"')]);
      status.hidden = true;
      started = true;
      Module._looppads_start();
      if (testing) window.looppadsTest = testHooks(performance.now());
    } catch (e) {
      fail(e.message, e instanceof LoadError);
      return;
    }
    soundOrder = order;
    missingSounds = order.slice();
    fetchMissingSounds(names);
  }

  // Sounds fetched at once: enough to keep a line busy, few enough that the first arrive early.
  const kSoundsAtOnce = 2;
  let soundOrder = [];
  let missingSounds = [];

  async function fetchMissingSounds(names) {
    const queue = missingSounds;
    missingSounds = [];
    const failed = [];
    const worker = async () => {
      while (queue.length) {
        const index = queue.shift();
        try {
          const buffer = await fetchSound(names[index]);
          handOver(index, names[index], buffer);
          Module._looppads_sound_decoded(index, buffer.length);
          if (testing) looppadsTest.soundsArrived++;
        } catch (e) {
          failed.push([index, e]);
        }
      }
    };
    await Promise.all(Array.from({ length: kSoundsAtOnce }, worker));
    if (testing) looppadsTest.soundsIn = !failed.length;
    if (!failed.length) {
      soundsIn = true;
      keepForOffline();
      return;
    }
    missingSounds = failed.map(([index]) => index).sort((a, b) => soundOrder.indexOf(a) - soundOrder.indexOf(b));
    const [, first] = failed[0];
    soundFailed(first.message, first instanceof LoadError, () => fetchMissingSounds(names));
  }

  // A sound that did not come, named over the toy while it plays, with a Try again where it may
  // come on another try.
  const soundNotice = document.getElementById('soundfailed');
  function soundFailed(what, again, retrySounds) {
    console.error('looppads: ' + what);
    soundNotice.querySelector('p').textContent = what;
    const button = soundNotice.querySelector('button');
    button.hidden = !again;
    button.onclick = () => {
      soundNotice.hidden = true;
      retrySounds();
    };
    soundNotice.hidden = false;
  }

  // ---- audio ----

  let capture = null;

  // The worklet's node, made as soon as the sounds are asked for, so that each can be handed
  // over as it is decoded.
  async function openWorklet(voices, sounds, sizes) {
    const [wasm] = await Promise.all([
      fetchBytes('mixer_worklet.wasm', sizeOf(sizes, 'mixer_worklet.wasm')),
      audio.audioWorklet.addModule('mixer-worklet.js').catch(() => {
        throw new LoadError('mixer-worklet.js did not arrive. Check the connection, then try again.');
      }),
    ]);
    node = new AudioWorkletNode(audio, 'looppads-mixer', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [2],
      processorOptions: { wasm, voices, sounds, testing: capturing },
    });
    node.port.onmessage = (message) => receive(message.data);
    node.onprocessorerror = () => fail('the sound stopped');
    node.connect(audio.destination);
    if (capturing) {
      const ringFrames = 48000 * 30;
      capture = { samples: new ArrayBuffer(8 * ringFrames), written: new ArrayBuffer(8), firstFrame: 0 };
    }
  }

  function receive(data) {
    if (data.readings) {
      const at = Module._looppads_readings_inbox(data.bytes);
      if (at) {
        Module.HEAPU8.set(data.readings.subarray(0, data.bytes), at);
        Module._looppads_take_readings(data.bytes);
      }
      node.port.postMessage({ spare: data.readings }, [data.readings.buffer]);
    } else if (data.captured) {
      record(data.captured, data.quantum);
    } else if (data.firstFrame !== undefined) {
      capture.firstFrame = data.firstFrame;
    } else if (data.error) {
      fail('the sound cannot start: ' + data.error);
    }
  }

  // The browser tests read what was played back from a ring of interleaved frames, with the
  // count of frames played and the size of the last render quantum; the first frame played is
  // the context's frame `firstFrame`.
  function record(frames, quantum) {
    const ring = new Float32Array(capture.samples);
    const counts = new Int32Array(capture.written);
    const ringFrames = ring.length / 2;
    let at = counts[0];
    for (let i = 0; i < frames.length / 2; i++, at++) {
      const k = 2 * (at % ringFrames);
      ring[k] = frames[2 * i];
      ring[k + 1] = frames[2 * i + 1];
    }
    counts[0] = at;
    counts[1] = quantum;
  }

  // The program's sound starts: where the browser lets this page play without a gesture, at
  // once; elsewhere this waits for the first touch, click or key.
  function openAudio() {
    if (!ended) audio.resume().catch(() => {});
  }

  // Where a touch asked for the sound and it does not play (no output device, the browser
  // refused, or the context stays suspended), the page says so over the toy until it plays.
  const noSound = document.getElementById('nosound');
  const kSoundGraceMs = 2000;
  let soundCheck = 0;

  function sayNoSound(why) {
    if (ended || audio.state === 'running') return;
    noSound.textContent = why;
    noSound.hidden = false;
  }

  function askForSound() {
    audio.resume().catch((e) =>
      sayNoSound('No sound: the browser did not let the toy play (' + (e && e.message ? e.message : 'refused') + '). Tap the screen to try again.'),
    );
    clearTimeout(soundCheck);
    soundCheck = setTimeout(
      () => sayNoSound('No sound: the browser has not started the toy’s sound. Turn the phone’s sound on, then tap the screen.'),
      kSoundGraceMs,
    );
  }

  if (audio) {
    audio.addEventListener('statechange', () => {
      if (audio.state !== 'running') return;
      clearTimeout(soundCheck);
      noSound.hidden = true;
    });
  }

  function sendState(at, bytes) {
    if (ended || !node) return;
    const state = Module.HEAPU8.slice(at, at + bytes);
    node.port.postMessage({ state }, [state.buffer]);
  }

  // The frames the worklet has played, as the context counts them (its clock runs only while it
  // renders), for the program's musical time, and the moment (performance.now()) they had been
  // played by, into the Float64Array at `at`; -1 frames while the context does not run. Read
  // from its current time, which costs nothing: not from its output timestamp, which Gecko
  // answers (as it does outputLatency) with a synchronous call to its audio server made while
  // holding the lock its audio callback waits for. Asked every frame, that call sooner or later
  // meets a callback under way and the tab hangs for good, its sound and its scripts with it.
  function audioFrames(at) {
    const out = Module.HEAPF64.subarray(at >> 3, (at >> 3) + 2);
    out[0] = -1;
    if (ended || !node || audio.state !== 'running') return;
    out[0] = Math.round(audio.currentTime * audio.sampleRate);
    out[1] = performance.now();
  }

  // The sound is closed once, at the toy's end (the program's audio closes it, then the page
  // that says it has ended): a context whose closing is under way still says it runs.
  function closeAudio() {
    if (ended) return;
    ended = true;
    if (node) node.disconnect();
    if (audio && audio.state !== 'closed') audio.close().catch(() => {});
  }

  // ---- drawing ----

  const blends = ['source-over', 'lighter', 'multiply'];
  const aligns = ['center', 'left', 'right'];
  const shapes = new Map();  // by image id; an id once dropped never comes back
  const labels = [];
  // DejaVu Sans: ascent and line height in ems.
  const ascent = 0.928;
  const lineHeight = 1.164;

  // `rgba`: the program's memory where the shape's pixels lie, the bytes R, G, B, A each.
  function shapeImage(id, rgba, width, height) {
    if (!width || !height) {
      shapes.delete(id);
      return;
    }
    // Read where they lie: the canvas copies them.
    const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, 4 * width * height), width, height);
    let picture = shapes.get(id);
    if (!picture) shapes.set(id, (picture = document.createElement('canvas')));
    picture.width = width;
    picture.height = height;
    picture.getContext('2d').putImageData(image, 0, 0);
  }

  function shapeGone(id) {
    shapes.delete(id);
  }

  function labelText(id, text) {
    labels[id] = text.split('\n');
  }

  function clear(width, height) {
    if (main.width !== width || main.height !== height) {
      main.width = width;
      main.height = height;
      cutTiles(width, height);
    }
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, width, height);
    paintedTiles.fill(1);
  }

  // The damaged rectangles of a frame: each is filled with the background, and drawing is
  // clipped to them until endAreas.
  function beginAreas(r, g, b) {
    ctx.save();
    ctx.beginPath();
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = `rgb(${r},${g},${b})`;
  }

  function addArea(x, y, width, height) {
    ctx.rect(x, y, width, height);
    const right = Math.min(tileColumns, Math.ceil((x + width) / kTilePixels));
    const bottom = Math.min(tileRows, Math.ceil((y + height) / kTilePixels));
    for (let row = Math.max(0, Math.floor(y / kTilePixels)); row < bottom; row++)
      for (let column = Math.max(0, Math.floor(x / kTilePixels)); column < right; column++) paintedTiles[row * tileColumns + column] = 1;
  }

  function clipAreas() {
    ctx.fill();
    ctx.clip();
  }

  function endAreas() {
    ctx.restore();
  }

  // The main surface is kept whole in `main` and shown in tiles: a grid of canvases under the
  // layers, each handed a finished bitmap of its part of the surface after a frame that paints
  // there. A painted frame so costs a copy of the tiles it touched; the others are the
  // compositor's to keep as they are (where one 2D canvas on the page would be handed to it
  // whole at every commit, every change of a layer).
  const kTilePixels = 256;
  const tiles = [];
  let tileColumns = 0;
  let tileRows = 0;
  let paintedTiles = new Uint8Array(0);  // per tile: painted since it was last shown
  let tileScale = 0;  // CSS pixels a device pixel, as the tiles are placed
  const tileScratch = missing ? null : new OffscreenCanvas(kTilePixels, kTilePixels);
  const tileCtx = tileScratch && tileScratch.getContext('2d', { alpha: false });

  function cutTiles(width, height) {
    tileColumns = Math.ceil(width / kTilePixels);
    tileRows = Math.ceil(height / kTilePixels);
    while (tiles.length < tileColumns * tileRows) {
      const picture = document.createElement('canvas');
      picture.className = 'tile';
      (tiles.length ? tiles[tiles.length - 1].picture : canvas).after(picture);
      tiles.push({ picture, ctx: picture.getContext('bitmaprenderer') });
    }
    tiles.forEach((tile, i) => {
      tile.picture.hidden = i >= tileColumns * tileRows;
      tile.x = (i % tileColumns) * kTilePixels;
      tile.y = Math.floor(i / tileColumns) * kTilePixels;
      tile.width = Math.min(kTilePixels, width - tile.x);
      tile.height = Math.min(kTilePixels, height - tile.y);
    });
    paintedTiles = new Uint8Array(tileColumns * tileRows);
    tileScale = 0;
  }

  // Shows the tiles that the frame painted; `k`: CSS pixels a device pixel. Sized in device
  // pixels and scaled by k, as the layers are, each of a tile's pixels lands on one of the
  // screen's.
  function showMain(k) {
    const placed = k === tileScale;
    tileScale = k;
    for (let i = 0; i < paintedTiles.length; i++) {
      const tile = tiles[i];
      if (!placed) {
        const style = tile.picture.style;
        style.width = tile.width + 'px';
        style.height = tile.height + 'px';
        style.transform = `matrix(${k}, 0, 0, ${k}, ${tile.x * k}, ${tile.y * k})`;
      }
      if (!paintedTiles[i]) continue;
      paintedTiles[i] = 0;
      if (tileScratch.width !== tile.width || tileScratch.height !== tile.height) {
        tileScratch.width = tile.width;
        tileScratch.height = tile.height;
      }
      tileCtx.drawImage(main, tile.x, tile.y, tile.width, tile.height, 0, 0, tile.width, tile.height);
      tile.ctx.transferFromImageBitmap(tileScratch.transferToImageBitmap());
    }
  }

  // Layers: a canvas each over the stage, kept by id, drawn only when its ops change, and
  // placed (in device pixels), faded and blended through its style, which is the compositor's
  // work. Its blend is the 2D canvas's own: over, added, multiplied.
  const layerBlends = ['normal', 'plus-lighter', 'multiply'];
  const layers = new Map();
  let drawing = ctx;  // where shapes, labels and carets go
  let layersShown = 0;  // of this frame
  let layerFrame = 0;

  // A layer is drawn in `scratch` and handed to its canvas as a finished bitmap, as a tile of
  // the main surface is (see showMain).
  const scratch = missing ? null : new OffscreenCanvas(1, 1);
  const scratchCtx = scratch && scratch.getContext('2d');
  let drawnLayer = null;

  function beginLayer(id, x, y, width, height) {
    let layer = layers.get(id);
    if (!layer) {
      const picture = document.createElement('canvas');
      picture.className = 'layer';
      picture.hidden = true;
      canvas.after(picture);
      layer = { picture, ctx: picture.getContext('bitmaprenderer'), alpha: -1, blend: -1, z: 0, shown: false, frame: -1 };
      layers.set(id, layer);
    }
    drawnLayer = layer;
    // Setting the size clears it.
    scratch.width = width;
    scratch.height = height;
    drawing = scratchCtx;
    drawing.translate(-x, -y);
  }

  function endLayer() {
    drawnLayer.ctx.transferFromImageBitmap(scratch.transferToImageBitmap());
    drawing = ctx;
  }

  // Called for each layer of a frame, bottom first; only what changed is written to its style.
  function showLayer(id, x, y, width, height, alpha, blend, k) {
    const layer = layers.get(id);
    const style = layer.picture.style;
    if (layer.x !== x || layer.y !== y || layer.k !== k || layer.width !== width || layer.height !== height) {
      Object.assign(layer, { x, y, k, width, height });
      // Sized in device pixels and scaled by k (CSS pixels a device pixel), each of its pixels
      // lands on one of the screen's (a place in fractional CSS pixels would be rounded by the
      // page's layout).
      style.width = width + 'px';
      style.height = height + 'px';
      style.transform = `matrix(${k}, 0, 0, ${k}, ${x * k}, ${y * k})`;
    }
    if (layer.alpha !== alpha) style.opacity = layer.alpha = alpha;
    if (layer.blend !== blend) style.mixBlendMode = layerBlends[(layer.blend = blend)];
    if (layer.z !== ++layersShown) style.zIndex = layer.z = layersShown;
    if (!layer.shown) layer.picture.hidden = false;
    layer.shown = true;
    layer.frame = layerFrame;
  }

  // The end of a frame's layers: those it did not show are hidden, and kept for their return.
  function endLayers() {
    for (const layer of layers.values()) {
      if (layer.shown && layer.frame !== layerFrame) {
        layer.picture.hidden = true;
        layer.shown = false;
      }
    }
    layerFrame++;
    layersShown = 0;
  }

  function drawShape(id, x, y, alpha, blend) {
    const picture = shapes.get(id);
    if (!picture) return;
    drawing.globalAlpha = alpha;
    drawing.globalCompositeOperation = blends[blend];
    drawing.drawImage(picture, x, y);
  }

  function font(pixels, bold) {
    return (bold ? 'bold ' : '') + pixels + 'px "DejaVu Sans"';
  }

  function measureText(line, pixels, bold) {
    ctx.font = font(pixels, bold);
    return ctx.measureText(line).width;
  }

  function rgba(color) {
    return `rgba(${color >>> 24},${(color >>> 16) & 255},${(color >>> 8) & 255},${(color & 255) / 255})`;
  }

  function drawLabel(id, x, y, width, height, pixels, bold, align, color, blend) {
    const lines = labels[id];
    const g = drawing;
    g.globalAlpha = 1;
    g.globalCompositeOperation = blends[blend];
    g.font = font(pixels, bold);
    g.fillStyle = rgba(color);
    g.textAlign = aligns[align];
    g.textBaseline = 'alphabetic';
    const step = Math.max(1, Math.round(pixels * lineHeight));
    const top = Math.round(y + (height - step * lines.length) / 2);
    const at = Math.round(align === 1 ? x : align === 2 ? x + width : x + width / 2);
    lines.forEach((line, i) => g.fillText(line, at, top + i * step + Math.round(pixels * ascent)));
  }

  // A caret, or a plain rectangle's fill (a multiplied one's colour is opaque).
  function drawRect(x, y, width, height, color, blend) {
    drawing.globalAlpha = 1;
    drawing.globalCompositeOperation = blends[blend];
    drawing.fillStyle = rgba(color);
    drawing.fillRect(x, y, width, height);
  }

  // The safe area's inset at one edge (0 left, 1 top, 2 right, 3 bottom), in CSS px.
  const safe = document.getElementById('safe');
  function safeInset(side) {
    const style = getComputedStyle(safe);
    const inset = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side];
    return parseFloat(inset) || 0;
  }
  // A phone turned from one side to the other keeps its size, so the page does not resize, but
  // the notch moves across: the toy hears of it as a resize, once the new safe area applies.
  addEventListener('orientationchange', () => requestAnimationFrame(() => dispatchEvent(new Event('resize'))));

  function setHandCursor(on) {
    canvas.style.cursor = on ? 'pointer' : '';
  }

  // ---- gestures ----

  // Browsers let sound start, full screen and the screen's orientation be taken only in answer
  // to the user: a touch's end, a click, a key.
  let askedFullScreen = false;
  let focusOnTouchEnd = false;

  // Whether the browser lets sound start on this event: not on Escape (which closes the ad),
  // nor on what it does not count as the user's.
  function lets(event) {
    if (event.type === 'keydown' && event.key === 'Escape') return false;
    return !navigator.userActivation || navigator.userActivation.isActive;
  }

  function answerGesture(event) {
    if (ended || !audio) return;
    if (audio.state !== 'running' && audio.state !== 'closed' && lets(event)) {
      if (started) askForSound();
      else audio.resume().catch(() => {});
    }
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

  // A link handed on: the system's share sheet where the browser has one (0), else the
  // clipboard (1), else nothing (2). The share sheet may be cancelled; that is the user's say.
  function shareLink(link) {
    if (typeof navigator.share === 'function') {
      navigator.share({ url: link }).catch(() => {});
      return 0;
    }
    if (navigator.clipboard && typeof navigator.clipboard.writeText === 'function') {
      navigator.clipboard.writeText(link).catch(() => copyByHand(link));
      return 1;
    }
    return copyByHand(link) ? 1 : 2;
  }

  // Where the page has no clipboard access (a browser without it), a selected hidden text copied.
  function copyByHand(link) {
    const field = document.createElement('textarea');
    field.value = link;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (e) {
      copied = false;
    }
    field.remove();
    return copied;
  }

  // The address the page was opened at, for a jam in its fragment.
  function pageAddress() {
    return location.href;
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

  // ---- pad controllers ----

  // Web MIDI is asked for only when the player picks MIDI in the menu (the browser may ask its
  // user then), never at start. Every input and output the browser lists is connected, those
  // that appear later too; each input's messages reach the toy with its number, and a new
  // output makes the toy send it the lights.
  let midi = null;
  let midiAsked = false;
  const midiInputs = new Map();  // input id -> its number
  const midiOutputs = new Set();  // ids of the outputs the toy has sent all lights to

  function midiOffered() {
    return typeof navigator.requestMIDIAccess === 'function';
  }

  function openMidi() {
    if (midiAsked || !midiOffered()) return;
    midiAsked = true;
    navigator.requestMIDIAccess({ sysex: false }).then((access) => {
      midi = access;
      access.onstatechange = (event) => {
        if (event.port.type === 'output' && event.port.state === 'disconnected') midiOutputs.delete(event.port.id);
        connectMidi();
      };
      connectMidi();
    }, () => {
      midiAsked = false;  // refused: the player may ask again
    });
  }

  function connectMidi() {
    for (const input of midi.inputs.values()) {
      if (midiInputs.has(input.id)) continue;
      const source = midiInputs.size;
      midiInputs.set(input.id, source);
      input.onmidimessage = (event) => midiMessage(source, event.data);
    }
    let added = false;
    for (const output of midi.outputs.values()) {
      if (output.state === 'disconnected' || midiOutputs.has(output.id)) continue;
      midiOutputs.add(output.id);
      added = true;
    }
    if (added && !ended) Module._looppads_midi_connected();
  }

  function midiMessage(source, data) {
    if (ended || data.length > 256) return;
    Module.HEAPU8.set(data, Module._looppads_midi_inbox());
    Module._looppads_midi_in(source, data.length);
  }

  function midiSend(status, data1, data2) {
    if (!midi) return;
    for (const output of midi.outputs.values()) {
      if (output.state === 'disconnected') continue;
      try {
        output.send([status, data1, data2]);
      } catch (e) {
        // An output going away as it is sent to: it is let go at its state change.
      }
    }
  }

  function showEnded() {
    closeAudio();
    wantAwake = false;
    if (wakeLock) wakeLock.release();
    keys.blur();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    canvas.hidden = true;
    for (const shown of [...tiles, ...layers.values()]) shown.picture.hidden = true;
    noSound.hidden = true;
    document.getElementById('ended').hidden = false;
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  // The service worker keeps the toy for offline starts (sw.js), with the sounds in the
  // encoding this browser fetches, which its address names. It is registered once every
  // sound is in, so that its copy of every file finds them in the browser's cache rather than
  // competing with the first load. A new version that takes over while this page still loads
  // its sounds would hand it files of two versions: the page starts again.
  const workerScript = 'sw.js?sounds=' + soundType;
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register(workerScript).catch(() => {});
  }
  if ('serviceWorker' in navigator) {
    const hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadController && !soundsIn && !ended) location.reload();
    });
    // A returning visit looks for a new version at once.
    if (hadController) navigator.serviceWorker.register(workerScript).catch(() => {});
  }
  loadProgram();

  // What the browser tests read (pages opened with ?test), from the moment the toy has started.
  function testHooks(startedAt) {
    return {
      element: (name) => JSON.parse(Module.ccall('looppads_test_element', 'string', ['string'], [name])),
      pad: (n) => JSON.parse(Module.ccall('looppads_test_pad', 'string', ['number'], [n])),
      jam: () => JSON.parse(Module.ccall('looppads_test_jam', 'string', [], [])),
      finger: (x, y) => Module.ccall('looppads_test_finger', 'string', ['number', 'number'], [x, y]),
      capture: () => capture,
      decoded,
      soundsArrived: 0,
      audio,
      startedAt,
    };
  }

  return { loadSounds, fail, openAudio, sendState, closeAudio, shapeImage, shapeGone, labelText, measureText, safeInset, clear, beginAreas, addArea, clipAreas, endAreas, showMain, beginLayer, endLayer, showLayer, endLayers, drawShape, drawLabel, drawRect, setHandCursor, onAndroid, openAddress, keepAwake, focusKeys, blurKeys, showEnded, audioFrames, shareLink, pageAddress, midiOffered, openMidi, midiSend };
})();
