#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/Sound.h"

namespace pads {
namespace {

constexpr float kKneeRange = 1.0f - Limiter::kThreshold;
constexpr float kSilentEnvelope = 1e-9f;  // below this the envelope is 0: no denormals
// The usual release falls by a factor e over the release time. From an envelope above
// kSteepRelease it would still be above the threshold then, so from there the envelope falls
// faster instead, to kReleaseTarget (just below the threshold) by the end of the release time.
constexpr float kReleaseTarget = 0.99f * Limiter::kThreshold;
constexpr float kSteepRelease = kReleaseTarget * 2.7182818f;

// A sample the limiter can work with: a NaN (nothing to play) is silence, and beyond the
// largest float (an overflowed sum) is the largest float.
float finite(float x) {
  if (std::fabs(x) <= std::numeric_limits<float>::max()) return x;
  return x > 0 ? std::numeric_limits<float>::max() : x < 0 ? -std::numeric_limits<float>::max() : 0;
}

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
      releaseFrames_(kReleaseMs * kSampleRate / 1000),
      releasePerFrame_(static_cast<float>(std::exp(-1000.0 / (kReleaseMs * kSampleRate)))),
      release_(releasePerFrame_) {}

float Limiter::releaseFrom(float envelope) const noexcept {
  if (envelope <= kSteepRelease) return releasePerFrame_;
  return static_cast<float>(std::exp(std::log(kReleaseTarget / envelope) / releaseFrames_));
}

void Limiter::process(float* interleaved, int frames) noexcept {
  for (int i = 0; i < frames; ++i) {
    float& left = interleaved[2 * i];
    float& right = interleaved[2 * i + 1];
    left = finite(left);
    right = finite(right);
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (peak > envelope_) {
      envelope_ += (peak - envelope_) * attackPerFrame_;
      holdLeft_ = holdFrames_;
    } else if (holdLeft_ > 0) {
      // Held between the crests of a wave, so a steady tone keeps a steady gain.
      if (--holdLeft_ == 0) release_ = releaseFrom(envelope_);
    } else {
      envelope_ = envelope_ < kSilentEnvelope ? 0 : envelope_ * release_;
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
