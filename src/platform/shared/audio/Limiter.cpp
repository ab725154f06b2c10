#include "platform/shared/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/shared/audio/MixKernel.h"
#include "platform/shared/audio/Sound.h"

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
  // Settled (no envelope, no hold) and given silence: neither a sample nor the state would
  // change.
  if (settled() && kernel::allWithin(interleaved, 2 * frames, 0)) return;
  for (int done = 0; done < frames; done += kStretchFrames) {
    const int n = std::min(kStretchFrames, frames - done);
    float* stretch = interleaved + 2 * done;
    if (holdLeft_ >= n && envelope_ <= kThreshold && kernel::allWithin(stretch, 2 * n, envelope_)) {
      // Held, and no frame rises above the envelope: each only counts the hold down, and the
      // gain is 1.
      holdLeft_ -= n;
      if (holdLeft_ == 0) release_ = releaseFrom(envelope_);
    } else if (kernel::allWithin(stretch, 2 * n, kThreshold)) {
      processStretch<true>(stretch, n);
    } else {
      processStretch<false>(stretch, n);
    }
  }
}

// Frame by frame. With `kQuiet` for frames all finite and within the threshold, which finite()
// and the knee leave as they are (and a gain below 1 keeps them within it), so only a frame
// whose gain is below 1 is written.
template <bool kQuiet>
void Limiter::processStretch(float* interleaved, int frames) noexcept {
  // The state in locals: the compiler cannot keep members in registers across the stores to
  // the samples, which as far as it knows might be the members.
  const float attack = attackPerFrame_;
  const int holdFrames = holdFrames_;
  float envelope = envelope_;
  int holdLeft = holdLeft_;
  float release = release_;
  for (int i = 0; i < frames; ++i) {
    float left = interleaved[2 * i];
    float right = interleaved[2 * i + 1];
    if constexpr (!kQuiet) {
      left = finite(left);
      right = finite(right);
    }
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (peak > envelope) {
      envelope += (peak - envelope) * attack;
      holdLeft = holdFrames;
    } else if (holdLeft > 0) {
      // Held between the crests of a wave, so a steady tone keeps a steady gain.
      if (--holdLeft == 0) release = releaseFrom(envelope);
    } else {
      envelope = envelope < kSilentEnvelope ? 0 : envelope * release;
    }
    if (envelope > kThreshold) {
      const float gain = kThreshold / envelope;
      left *= gain;
      right *= gain;
      if constexpr (kQuiet) {
        interleaved[2 * i] = left;
        interleaved[2 * i + 1] = right;
      }
    }
    if constexpr (!kQuiet) {
      interleaved[2 * i] = knee(left);
      interleaved[2 * i + 1] = knee(right);
    }
  }
  envelope_ = envelope;
  holdLeft_ = holdLeft;
  release_ = release;
}

}  // namespace pads
