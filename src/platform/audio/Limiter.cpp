#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Sound.h"

namespace pads {

Limiter::Limiter()
    : releasePerFrame_(static_cast<float>(std::exp(-1000.0 / (kReleaseMs * kSampleRate)))) {}

void Limiter::process(float* interleaved, int frames) noexcept {
  for (int i = 0; i < frames; ++i) {
    float& left = interleaved[2 * i];
    float& right = interleaved[2 * i + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    envelope_ *= releasePerFrame_;
    if (peak > envelope_) envelope_ = peak;
    if (envelope_ > kThreshold) {
      const float gain = kThreshold / envelope_;
      left *= gain;
      right *= gain;
    } else {
      // An envelope under the threshold never changes the output: the next peak above the
      // threshold replaces it outright. Dropping it keeps the gain at exactly 1 and keeps the
      // decay from sinking into denormals.
      envelope_ = 0;
    }
    left = std::clamp(left, -1.0f, 1.0f);
    right = std::clamp(right, -1.0f, 1.0f);
  }
}

}  // namespace pads
