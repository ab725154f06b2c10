/*
 * Scales both sides of a stereo mix by one gain worked out from recent peaks. The constructor
 * turns times and decibels into per-frame steps; process() carries peaks, window countdown and
 * gain from block to block, so blocks must come in playing order.
 */
#include "platform/shared/audio/BusLeveller.h"

#include <algorithm>
#include <cmath>

#include "platform/shared/audio/MixKernel.h"
#include "platform/shared/audio/Sound.h"

namespace pads {

BusLeveller::BusLeveller()
    : windowFrames_(static_cast<int>(kWindowMs * kSampleRate / 1000)),
      fallPerFrame_(static_cast<float>(1 - std::exp(-1000.0 / (kFallMs * kSampleRate)))),
      risePerFrame_(static_cast<float>(std::pow(10.0, kRiseDbPerSecond / 20 / kSampleRate))),
      leastGain_(static_cast<float>(std::pow(10.0, -kMostReductionDb / 20))),
      windowLeft_(windowFrames_) {}

void BusLeveller::process(float* interleaved, int frames) noexcept {
  // Skipped blocks do not count the window down.
  if (gain_ == 1 && kernel::allWithin(interleaved, 2 * frames, kTarget)) return;
  float gain = gain_;
  float windowPeak = windowPeak_;
  float previousPeak = previousPeak_;
  int windowLeft = windowLeft_;
  for (int i = 0; i < frames; ++i) {
    const float left = std::fabs(interleaved[2 * i]);
    const float right = std::fabs(interleaved[2 * i + 1]);
    // A fault fails the comparison (NaN included): it counts as silence here.
    if (left <= kFault) windowPeak = std::max(windowPeak, left);
    if (right <= kFault) windowPeak = std::max(windowPeak, right);
    if (--windowLeft == 0) {
      previousPeak = windowPeak;
      windowPeak = 0;
      windowLeft = windowFrames_;
    }
    // A peak survives one window change, so it counts for one to two windows.
    const float held = std::max(windowPeak, previousPeak);
    // A held peak of 2.24 gives 1.12 / 2.24 = 0.5; leastGain_ is about 0.251.
    const float target = held > kTarget ? std::max(kTarget / held, leastGain_) : 1.0f;
    // The rise is capped at the target, so it ends on exactly 1, which the early return tests for.
    if (target < gain)
      gain += (target - gain) * fallPerFrame_;
    else
      gain = std::min(target, gain * risePerFrame_);
    interleaved[2 * i] *= gain;
    interleaved[2 * i + 1] *= gain;
  }
  gain_ = gain;
  windowPeak_ = windowPeak;
  previousPeak_ = previousPeak;
  windowLeft_ = windowLeft;
}

}  // namespace pads
