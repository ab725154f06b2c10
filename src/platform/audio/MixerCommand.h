#pragma once

#include <cstdint>

namespace pads {

// One instruction from the app thread to the audio thread. Plain data so it can be copied
// through the command queue; `slot` and `generation` name the playback it is meant for.
struct MixerCommand {
  enum class Type : uint8_t { Start, Restart, Stop, SetVolume };

  Type type = Type::Stop;
  uint32_t slot = 0;
  uint32_t generation = 0;
  // Start and Restart only.
  const float* samples = nullptr;  // interleaved stereo
  int64_t frames = 0;
  int64_t offsetFrames = 0;
  int32_t loops = 1;
  // SetVolume only, already clamped to 0..1.
  float volume = 1;
};

}  // namespace pads
