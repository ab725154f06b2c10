#include "controls/FrameUpdate.h"

#include "controls/SliderLevel.h"

namespace pads {
namespace {

// The meter of a pad whose sound is still on its way shows faintly and steadily: a quiet mark
// that it is coming, gone the frame it arrives.
constexpr double kComingMark = 0.3;

// Peaks of 0.3 left and 0.4 right give 0.7; the sum isn't clamped here.
double levelSum(const Mixer& mixer, const Pad& pad) {
  const StereoPeak peak = mixer.peak(pad.channel);
  return static_cast<double>(peak.left) + static_cast<double>(peak.right);
}

}  // namespace

FrameUpdate::FrameUpdate(Scene& scene, Mixer& mixer, PadBank& bank)
    : mixer_(mixer), bank_(bank), vcontrol_(scene.require("vcontrol")) {
  for (int k = 2; k <= 8; ++k)
    num_[static_cast<size_t>(k - 2)] = &scene.require("num" + std::to_string(k));
}

void FrameUpdate::frameupdate() {
  for (int k = 2; k <= 8; ++k)
    if (num_[static_cast<size_t>(k - 2)]->selected()) mixnum = k;

  for (Pad& p : bank_.all())
    p.capper->setOpacity(mixer_.sounds().ready(p.s) ? levelSum(mixer_, p) : kComingMark);

  if (vcontrol_.visible()) return;  // the volume view is closed
  for (Pad& p : bank_.all()) p.g->setOpacity(levelSum(mixer_, p));
  for (Pad& p : bank_.all())
    if (p.starter) applySliderLevel(bank_, p);
}

}  // namespace pads
