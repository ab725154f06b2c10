#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Sound.h"

namespace pads {
namespace {

constexpr float kKneeRange = 1.0f - Limiter::kThreshold;
constexpr float kSilentEnvelope = 1e-9f;  // below this the envelope is 0: no denormals

// The soft knee above the threshold: slope 1 at the threshold, approaching full scale. Its
// rational curve keeps distinct inputs distinct far above full scale, where a tanh would
// already round to 1.
float knee(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= Limiter::kThreshold) return x;
  const float over = (magnitude - Limiter::kThreshold) / kKneeRange;
  return std::copysign(1.0f - kKneeRange / (1.0f + over), x);
}

}  // namespace

Limiter::Limiter()
    : holdFrames_(static_cast<int>(kHoldMs * kSampleRate / 1000)),
      attackPerFrame_(static_cast<float>(1 - std::exp(-1000.0 / (kAttackMs * kSampleRate)))),
      releasePerFrame_(static_cast<float>(std::exp(-1000.0 / (kReleaseMs * kSampleRate)))) {}

void Limiter::process(float* interleaved, int frames) noexcept {
  for (int i = 0; i < frames; ++i) {
    float& left = interleaved[2 * i];
    float& right = interleaved[2 * i + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (peak > envelope_) {
      envelope_ += (peak - envelope_) * attackPerFrame_;
      holdLeft_ = holdFrames_;
    } else if (holdLeft_ > 0) {
      --holdLeft_;  // held between the crests of a wave, so a steady tone keeps a steady gain
    } else {
      envelope_ = envelope_ < kSilentEnvelope ? 0 : envelope_ * releasePerFrame_;
    }
    if (envelope_ > kThreshold) {
      const float gain = kThreshold / envelope_;
      left *= gain;
      right *= gain;
    }
    left = knee(left);
    right = knee(right);
  }
}

}  // namespace pads
