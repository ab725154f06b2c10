#pragma once

#include <functional>

#include "composer/Random.h"
#include "pads/PadBank.h"

namespace pads {

// The random mix behind randommix: everything falls silent, then `mixnum` independent draws
// among pads 1 to 30 switch pads on where the loops stand (no restart). A pad drawn twice comes
// in once, so a mix holds 1 to `mixnum` pads; pad 31 is never drawn. App thread only.
class RandomMix {
 public:
  // Finds randommix (throws MissingElement). `mixnum` is the mix size as the frame update
  // keeps it; `stoppa` is the silence run before the draws. Both outlive the mix.
  RandomMix(Scene& scene, PadBank& bank, Random& random, const int& mixnum,
            std::function<void()> stoppa);

  // The pad of the latest draw.
  double randomnumber2 = 0;

  // Start-up: connect randommix to mixup.
  void setup();
  void mixup();

 private:
  PadBank& bank_;
  Random& random_;
  const int& mixnum_;
  std::function<void()> stoppa_;
  Element& randommix_;
};

}  // namespace pads
