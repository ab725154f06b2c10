#pragma once

#include <cstddef>
#include <vector>

#include "platform/shared/audio/BusLeveller.h"
#include "platform/shared/audio/Limiter.h"
#include "platform/shared/audio/MixEffects.h"
#include "platform/shared/audio/MixInbox.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "platform/shared/audio/Voice.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace pads {

// The mixer's audio side: one voice per slot, moved towards each queued MixState on the frame
// it takes effect on, and the limiter on their sum. What the voices play goes into the readings.
//
// States are taken in the order of their serials. A state takes effect on its atFrame, or on the
// first frame of the block that finds it when that frame has passed (a state for at once: the
// first frame of the block that finds it), and never before the state posted before it: a block
// is split where a state falls inside it, so that a change lands on its frame whatever the
// block size. Of several states due on one frame only the newest is applied (it holds the
// changes of those before it). Each state applied is reported with its frame into the effects
// queue; when that queue is full the report is dropped, never waited for.
//
// A voice whose slot shows a new generation starts it (crossfading from what it played when the
// state says the start rises), a stopped slot fades out, a changed volume ramps; an unchanged
// slot costs a comparison. Everything one state holds takes effect on one frame.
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
  // `sounds` and `effects` do.
  MixEngine(size_t voices, VoiceReadings* readings, const SoundLibrary& sounds,
            EffectQueue& effects);

  // Before the first block: the mix's frames are counted from `frame` (an audio side that
  // counts the frames of a clock older than itself).
  void startAt(int64_t frame) noexcept { frame_ = frame; }
  // The frame the next block starts on.
  int64_t frame() const noexcept { return frame_; }

  // Applies the states of `inbox` due within the block, each on its frame, and renders `frames`
  // stereo frames into `out` (interleaved, overwritten).
  void render(MixInbox& inbox, float* out, int frames) noexcept;

  // The slot as the engine may play it; a slot it cannot play at all reads as never started
  // (generation 0).
  static VoiceState checked(const VoiceState& wanted, const SoundLibrary& sounds) noexcept;

 private:
  // Moves the voices towards `state` on the mix's frame `at`.
  void apply(const MixState& state, int64_t at) noexcept;
  // apply(), and the report of it.
  void takeEffect(const MixState& state, int64_t at) noexcept;
  // Adds `frames` frames of every busy voice into `out`, from frame frame_ + `from`.
  void renderVoices(float* out, int from, int frames) noexcept;
  void stop(size_t slot) noexcept;
  void end(size_t slot) noexcept;
  void release(size_t slot) noexcept;
  void publish(size_t slot) noexcept;

  std::vector<Voice> voices_;
  size_t used_ = 0;  // the voices from here on were never started
  VoiceReadings* const readings_;
  BusLeveller leveller_;
  const SoundLibrary& sounds_;
  EffectQueue& effects_;
  int64_t frame_ = 0;  // the mix's frame the next block starts on
  const MixState* held_ = nullptr;  // taken for at once, waiting behind an older timed state
  uint32_t applied_ = 0;            // the serial of the last state applied
  Limiter limiter_;
};

}  // namespace pads
