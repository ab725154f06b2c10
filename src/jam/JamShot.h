#pragma once

#include <array>
#include <cstdint>

#include "pads/Pad.h"
#include "jam/JamAction.h"
#include "platform/shared/audio/Mixer.h"

namespace pads {

// What of the toy a jam follows, as plain values: a snapshot the recorder takes at every commit
// and compares with the one before. Copying one allocates nothing.
struct JamShot {
  struct PadShot {
    double myVolume = 0;  // the switch: 0 or 1
    bool lit = false;     // lit layers shown (and so its slider and stutter apply)
    double volume = 0;    // the level its loop plays at
    double knobY = 0;
    double grooveY = 0;  // fixed by the layout
    bool stuttering = false;
  };
  std::array<PadShot, kPadCount> pads{};
  int skin = 1;
  bool volumeView = false;
  bool stutterView = false;
  bool keysView = false;
  Playback loops;  // pad 1's playback: a new one on every restart of the loops
  uint32_t kicks = 0;
  uint32_t stomps = 0;
  bool stopAll = false;  // STOP ALL ran in this step

  PadShot& pad(int n) { return pads[static_cast<size_t>(n - 1)]; }
  const PadShot& pad(int n) const { return pads[static_cast<size_t>(n - 1)]; }
};

// The toy as a jam's playback starts it: every pad idle and dark with its knob home, no stutter,
// no skin, every view closed. `from` gives the layout's groove positions and the loops.
JamShot resetShot(const JamShot& from);

// What `action` does to a snapshot, as performing it does to the toy.
void applyToShot(JamShot& shot, const JamAction& action);

// Appends the actions that take `was` to `now` (each on `frame`), in the order in which playing
// them reproduces `now`, and moves `was` as they go. A knob that moved on a pad whose slider
// sets its level is held back until the level follows it (the next frame), so that knob and
// level land together; `was` keeps the old position for it. Allocates only what `out` grows by.
template <class Out>
void diffShots(JamShot& was, const JamShot& now, int64_t frame, Out&& out);

}  // namespace pads

#include "jam/JamShot.inl"
