#pragma once

namespace pads {

class Mixer;

// Plays the mixer through the page's AudioContext (48 kHz). The mixer renders in an
// AudioWorklet, off the main thread: the worklet runs a second instance of this program's
// module on the same shared memory, with a stack of its own, and calls only the mixer's
// render() (which allocates, locks and imports nothing). The main thread's commands reach it
// through the mixer's own queue, batch by batch, exactly as on the desktop; a busy main thread
// holds up no audio.
//
// The context starts at once where the browser lets the page play, and otherwise on the page's
// first touch, click or key, as browsers require; until then the commands wait in the mixer's
// queue. Main thread.
class WebAudio {
 public:
  // Asks the page to open the worklet on `mixer`, which must live as long as the page: the
  // worklet may render until its context has closed.
  static void open(Mixer& mixer);
  // Stops the sound for good: the context is closed.
  static void close();
};

}  // namespace pads
