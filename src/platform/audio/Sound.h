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
  // A sound whose samples another memory holds (the page's audio worklet renders from memory of
  // its own): `samples` stays empty, and these tell its length and its place in the list of
  // sounds that memory holds.
  int64_t remoteFrames = 0;
  uint32_t remoteIndex = 0;

  int64_t frames() const {
    return samples.empty() ? remoteFrames : static_cast<int64_t>(samples.size()) / kChannels;
  }
};

}  // namespace pads
