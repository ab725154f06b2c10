/*
 * On a touch, silences through the injected callback and then switches on drawn pads, as many as
 * the referenced mixnum_ holds at that moment.
 */
#include "composer/RandomMix.h"

#include <utility>

namespace pads {
namespace {

constexpr int kDrawnPads = 30;  // pads 1 to 30; pad 31 stays out of every mix

}  // namespace

RandomMix::RandomMix(Scene& scene, PadBank& bank, Random& random, const int& mixnum,
                     std::function<void()> stoppa)
    : bank_(bank),
      random_(random),
      mixnum_(mixnum),
      stoppa_(std::move(stoppa)),
      randommix_(scene.require("randommix")) {}

void RandomMix::setup() {
  randommix_.connect(PointerEvent::TouchBegin, "mixup", [this] { mixup(); });
}

void RandomMix::mixup() {
  // Must come before the draws, since it would silence pads already switched on.
  stoppa_();
  for (int k = 0; k < mixnum_; ++k) {
    const int p = random_.choice(kDrawnPads);
    randomnumber2 = p;
    bank_.padon(p);
  }
}

}  // namespace pads
