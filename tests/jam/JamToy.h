#pragma once

// A toy on the headless platform moved in steps as a device would move it, keeping its sound
// and what its screen shows from the moment a jam starts (recorded or played).

#include <functional>
#include <string>
#include <vector>

#include "support/AppHarness.h"

namespace pads::testing_support {

// The toy moves in steps of 10 ms: what the step's input did (or a look at the timers), the
// timers due, a frame, then the step's frames of sound (480), in one block.
inline constexpr int kStepMs = 10;

struct Toy {
  AppHarness h;
  // The steps' lengths in turn, and the frames of the blocks the sound is rendered in (0: a
  // step's frames at once): a device's rhythm.
  std::vector<int> stepsMs = {kStepMs};
  int blockFrames = 0;
  size_t steps = 0;
  std::vector<float> sound;  // from the jam's start, interleaved
  std::vector<float> all;    // from the toy's start
  std::vector<std::string> screens;
  bool started = false;
  bool keeps = true;  // false: sound and screens are not kept (long runs)

  void step(const std::function<void()>& input) {
    if (input)
      input();
    else
      h.platform.advance(0);
    if (!started && (h.app.jamRecorder().recording() || h.app.jamPlayer().playing())) {
      started = true;
    }
    const int ms = stepsMs[steps++ % stepsMs.size()];
    h.platform.advance(ms);
    h.platform.frame();
    const std::vector<float> block =
        h.platform.render(ms * 48, blockFrames > 0 ? blockFrames : ms * 48);
    if (!keeps) return;
    all.insert(all.end(), block.begin(), block.end());
    if (!started) return;
    sound.insert(sound.end(), block.begin(), block.end());
    screens.push_back(screen());
  }

  // What the screen shows of the pads and views.
  std::string screen() {
    std::string s;
    for (int n = 1; n <= kPadCount; ++n) {
      Pad& p = h.pad(n);
      s += p.gg->visible() ? 'L' : '-';
      s += p.myVolume == 1 ? 'S' : '-';
      s += std::to_string(p.knob->y()) + std::to_string(p.myTransform.volume) + ' ';
      if (p.hasStutter()) s += p.blinkerstop->visible() ? '*' : '.';
    }
    s += " skin " + std::to_string(h.app.skins().i);
    s += h.element("vcontrol").visible() ? " closed" : " open";
    s += h.element("studderHold").visible() ? " stutter" : "";
    s += h.element("keyss").visible() ? " keys" : "";
    return s;
  }

  void tapElement(Element& e) {
    const auto [x, y] = h.touchPoint(e);
    h.platform.pointerDown(0, x, y);
    h.platform.pointerUp(0, x, y);
  }
  void key(int code, unsigned ch) {
    h.platform.keyDown({code, ch});
    h.platform.keyUp({code, ch});
  }
};

}  // namespace pads::testing_support
