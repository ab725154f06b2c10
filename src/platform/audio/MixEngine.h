#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/BusLeveller.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MixState.h"
#include "platform/audio/Voice.h"
#include "platform/audio/VoiceReadings.h"

namespace pads {

// The mixer's audio side: one voice per slot, moved towards the newest MixState at the start of
// each block, and the limiter on their sum. What the voices play goes into the readings.
//
// A voice whose slot shows a new generation starts it (crossfading from what it played when the
// state says the start rises), a stopped slot fades out, a changed volume ramps; an unchanged
// slot costs a comparison. Everything one state holds takes effect on the block's first frame.
//
// Audio thread only; render() allocates nothing, never blocks, logs nothing and throws nothing.
class MixEngine {
 public:
  // `readings` holds one entry per voice slot and outlives the engine.
  MixEngine(size_t voices, VoiceReadings* readings);

  // Applies `newest` (null: nothing new) and renders `frames` stereo frames into `out`
  // (interleaved, overwritten).
  void render(const MixState* newest, float* out, int frames) noexcept;

 private:
  void apply(const MixState& state) noexcept;
  void stop(size_t slot) noexcept;
  void end(size_t slot) noexcept;
  void release(size_t slot) noexcept;
  void publish(size_t slot) noexcept;

  std::vector<Voice> voices_;
  size_t used_ = 0;  // the voices from here on were never started
  VoiceReadings* const readings_;
  BusLeveller leveller_;
  Limiter limiter_;
};

}  // namespace pads
