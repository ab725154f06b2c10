#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pads {

// Sample format of the whole program: 48 kHz, stereo, 32-bit float, interleaved.
inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;

// A decoded sound in the mixer's format, as a loader makes it.
struct Sound {
  std::string name;
  std::vector<float> samples;  // interleaved left, right

  int64_t frames() const { return static_cast<int64_t>(samples.size()) / kChannels; }
};

// A sound's place in the program's sound library (SoundLibrary): the same on every side that
// holds the sounds, so that a mix state names its sounds by it.
using SoundId = uint32_t;

// The samples of a sound that has arrived, as the audio side reads them.
struct SoundSamples {
  const float* data = nullptr;  // interleaved stereo; null: not arrived (or held elsewhere)
  int64_t frames = 0;
};

}  // namespace pads
