#pragma once

#include <cstddef>
#include <vector>

#include "platform/shared/audio/BusLeveller.h"
#include "platform/shared/audio/Limiter.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "platform/shared/audio/Voice.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace pads {

// The mixer's audio side: one voice per slot, moved towards the newest MixState at the start of
// each block, and the limiter on their sum. What the voices play goes into the readings.
//
// A voice whose slot shows a new generation starts it (crossfading from what it played when the
// state says the start rises), a stopped slot fades out, a changed volume ramps; an unchanged
// slot costs a comparison. Everything one state holds takes effect on the block's first frame.
// A stopped slot that a later state shows running under the same generation runs again, where
// it would be had it never stopped.
//
// The state is checked here, whoever made it (the app thread's mixer, a message from the page):
// slots beyond the engine's voices are left alone, a slot naming a sound the library does not
// hold is left as it was, and the rest is kept within what can be played: loops at least 1, an
// offset from 0 to the sound's last frame, a volume within 0..1 (not a number: 0), flags 0 or 1.
// No state can make the audio side read outside its sounds or play a value that is not a gain.
//
// Sounds come from `sounds` by id. A playback of a sound whose samples have not arrived plays
// silence and keeps its place; from the first block after they arrive it plays where it would
// have been (positions are frames of the mix since its start, its loops counted), rising over
// Mixer::kFadeFrames, in step with everything else.
//
// Audio thread only; render() allocates nothing, never blocks, logs nothing and throws nothing.
class MixEngine {
 public:
  // `readings` holds one entry per voice slot (at most kMaxVoices) and outlives the engine, as
  // `sounds` does.
  MixEngine(size_t voices, VoiceReadings* readings, const SoundLibrary& sounds);

  // Applies `newest` (null: nothing new) and renders `frames` stereo frames into `out`
  // (interleaved, overwritten).
  void render(const MixState* newest, float* out, int frames) noexcept;

  // The slot as the engine may play it; a slot it cannot play at all reads as never started
  // (generation 0).
  static VoiceState checked(const VoiceState& wanted, const SoundLibrary& sounds) noexcept;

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
  const SoundLibrary& sounds_;
  int64_t frame_ = 0;  // frames rendered since the engine was made
  Limiter limiter_;
};

}  // namespace pads
