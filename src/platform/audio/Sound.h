#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pads {

// Sample format of the whole program: 48 kHz, stereo, 32-bit float, interleaved.
inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;

// A decoded sound in the mixer's format. Immutable once made; the mixer reads it from the
// audio thread, so it must outlive every playback of it.
struct Sound {
  std::string name;
  std::vector<float> samples;  // interleaved left, right

  int64_t frames() const { return static_cast<int64_t>(samples.size()) / kChannels; }
};

}  // namespace pads
