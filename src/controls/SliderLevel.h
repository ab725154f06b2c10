#pragma once

#include "pads/PadBank.h"

namespace pads {

// The knob's full travel, in layout units: level 1 at the groove's top, 0 this far below it.
inline constexpr double kSliderTravel = 38.75;

// The level a pad's knob position gives, unclamped: 1 - (knob y - groove y) / 38.75.
inline double sliderLevel(const Pad& pad) {
  return 1 - (pad.knob->y() - pad.groove->y()) / kSliderTravel;
}

// Applies the pad's slider level as its volume: the existing setting is changed in place and
// applied again (a switch would make a new one). Allocates nothing.
inline void applySliderLevel(PadBank& bank, Pad& pad) {
  pad.newvolume = sliderLevel(pad);
  pad.myTransform.volume = pad.newvolume;
  bank.apply(pad);
}

}  // namespace pads
