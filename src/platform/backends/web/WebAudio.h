#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace pads {

class Mixer;

// Plays the mixer through the page's AudioContext (48 kHz). The mixer's audio side renders in
// an AudioWorklet, off the main thread, in a module of its own with memory of its own
// (worklet/MixerWorklet.cpp): the page hands it the decoded sounds once, as they arrive, and
// this class posts it each state the mixer publishes, in order, as its bytes, and stores the
// readings and reports it posts back at frame rate. The worklet counts the context's frames, so
// a state published for a frame lands on it. A busy main thread holds up no audio, and a state
// is always whole, so a late one loses nothing.
//
// The context starts at once where the browser lets the page play, and otherwise on the page's
// first touch, click or key, as browsers require; until then the worklet keeps the newest
// states. Main thread.
class WebAudio {
 public:
  // Starts the sound of `mixer`, which must live as long as the page. `heard` runs whenever
  // readings arrive: the worklet posts them only when they changed.
  static void open(Mixer& mixer, std::function<void()> heard);
  // Posts the states the mixer published since the last call, oldest first.
  static void send();
  // The frames the worklet has played (the context's own clock, which runs only while the
  // worklet renders), and by when: a moment on the browser's performance clock
  // (emscripten_get_now()); none while the context does not run.
  struct Frames {
    int64_t frames;
    double atMs;
  };
  static std::optional<Frames> frames();
  // Stops the sound for good: the context is closed.
  static void close();
};

}  // namespace pads
