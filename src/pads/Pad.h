#pragma once

#include <string>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/scene/Element.h"

namespace pads {

class Timer;

inline constexpr int kPadCount = 31;
// Pads 1 to 30 carry a stutter (buttons and timer); pad 31 has none.
inline constexpr int kStutterPadCount = 30;

// A volume setting: what a pad last applied to its running playback.
struct VolumeSetting {
  double volume = 0;
};

// Where a pad's slider knob rests when the pads are brought back to idle: the top of the
// groove, for the top row (pads 1 to 15) and the bottom row (pads 16 to 30). Pad 31's knob has
// no home; it stays where the user left it.
inline double knobHomeY(int pad) {
  return pad <= 15 ? 11.1 : 742.1;
}

// The name of a pad's screen element: the base name with the pad number. Pad 1's slider knob
// and groove carry no number.
inline std::string padElementName(const char* base, int pad) {
  return std::string(base) + std::to_string(pad);
}
inline std::string knobName(int pad) {
  return pad == 1 ? "volume_mc" : padElementName("volume_mc", pad);
}
inline std::string grooveName(int pad) {
  return pad == 1 ? "volumegroove_mc" : padElementName("volumegroove_mc", pad);
}

// One of the 31 pads: its loop, the loop's one running playback and the switch state.
struct Pad {
  int number = 0;
  SoundId s = 0;
  Playback channel;
  double myVolume = 0;         // the volume of the last switch: only ever 0 or 1
  VolumeSetting myTransform;   // the setting last applied to `channel`
  bool hup = false;            // true: idle and silent; set true once the bank is armed
  bool starter = false;        // true: its slider level and stutter apply
  double newvolume = 0;        // the level last computed from its slider
  Timer* blinktime = nullptr;  // the stutter timer, pads 1 to 30
  Timer* offtimer = nullptr;   // the song generator's auto-off timer
  double offrepeat = 1;        // the repeat count of `offtimer`

  // Screen elements.
  Element* happer = nullptr;  // the touch target
  Element* g = nullptr;       // first lit layer; the level meter of the volume view
  Element* gg = nullptr;      // second lit layer
  Element* capper = nullptr;  // level meter
  Element* dapper = nullptr;  // slider highlight
  Element* l = nullptr;       // slider parts shown only in the volume view
  Element* x = nullptr;
  Element* knob = nullptr;         // volume_mc
  Element* groove = nullptr;       // volumegroove_mc
  Rect myvolumebounds;             // the knob's drag range
  Element* blinker = nullptr;      // stutter start button, pads 1 to 30
  Element* blinkerstop = nullptr;  // stutter stop button, pads 1 to 30

  bool hasStutter() const { return number <= kStutterPadCount; }
};

}  // namespace pads
