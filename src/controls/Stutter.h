#pragma once

#include <array>

#include "pads/PadBank.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

// The stutter of pads 1 to 30: a fast timer flips the pad's slider knob between its top and a
// low position on every tick and applies the level that the position gives, so the loop is
// heard chopped between loud and quiet. It acts only while the pad's `starter` is set.
// The buttons live in the container studderHold, which the studderControl button shows and
// hides. App thread only; a tick allocates nothing.
class Stutter {
 public:
  // The per-pad constants.
  struct Profile {
    PointerEvent event;  // what the pad's two buttons react to
    int delayMs;         // tick interval
    double top;          // the knob's top position (its home)
    double threshold;    // a knob below this (greater y) goes to the top on the next tick
    double low;          // the quiet position
  };
  static Profile profile(int pad);
  static constexpr int kRepeatCount = 1000;

  // Finds studderHold and studderControl (throws MissingElement).
  Stutter(Scene& scene, Scheduler& scheduler, PadBank& bank);

  // Start-up: hide the container; then, per pad, hide both buttons, make the timer and connect
  // the buttons; connect studderControl.
  void hideContainer();
  void setup();

  void blinkme(int pad);
  void blinkvolume(int pad);
  // Ends the pad's stutter: timer stopped and reset, knob home and, while the pad is lit
  // (`starter`), the level of the knob's home applied to its loop at once.
  void blinkmestop(int pad);

  // While set, the pad's ticks move neither its knob nor its level: a jam played back moves
  // them as they were recorded. blinkmestop() clears it.
  void leaveToJam(int pad, bool leave) { leftToJam_[static_cast<size_t>(pad)] = leave; }

  // Bringing every pad back to idle: each timer stopped and its count reset, each knob home.
  void resetAll();
  // Hides both buttons of every pad.
  void hideButtons();

 private:
  Scheduler& scheduler_;
  PadBank& bank_;
  Element& studderHold_;
  Element& studderControl_;
  std::array<bool, kStutterPadCount + 1> leftToJam_{};
};

}  // namespace pads
