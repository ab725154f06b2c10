#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Sound.h"

namespace pads {

// What one voice slot should play, as the app thread last said; the mixer's voices follow it.
struct VoiceState {
  const Sound* sound = nullptr;
  // Changes on every start and restart in the slot; 0: the slot was never used.
  uint32_t generation = 0;
  int64_t offsetFrames = 0;  // where in the sound it starts, within its length
  int32_t loops = 1;         // passes through the sound, at least 1
  float volume = 1;          // 0..1
  bool rises = false;        // a restart: it rises while what it replaces fades out
  bool stopped = false;
};

// Everything that should sound: one VoiceState per voice slot. Slots from `used` on were never
// started. A state holds every change made before it, so the newest one is all a mixer needs.
struct MixState {
  std::vector<VoiceState> voices;
  uint32_t used = 0;
};

}  // namespace pads
