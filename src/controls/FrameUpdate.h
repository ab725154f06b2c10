#pragma once

#include <array>

#include "pads/PadBank.h"

namespace pads {

// The work of every displayed frame: the mix size from the radio buttons, the level meters (a
// faint steady one on a pad whose sound has not arrived yet),
// and, while the volume view is open, the lit layers as meters and the slider levels of the
// pads that follow their sliders. Polls; observes nothing.
// App thread only. Allocates nothing.
class FrameUpdate {
 public:
  // Finds the radio buttons num2 to num8 and vcontrol (throws MissingElement).
  FrameUpdate(Scene& scene, Mixer& mixer, PadBank& bank);

  // The size of the random mix, 2 to 8.
  int mixnum = 4;

  void frameupdate();

 private:
  Mixer& mixer_;
  PadBank& bank_;
  std::array<Element*, 7> num_;  // num2 to num8
  Element& vcontrol_;
};

}  // namespace pads
