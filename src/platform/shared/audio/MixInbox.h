#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/SpscRing.h"
#include "platform/shared/audio/TripleBuffer.h"

namespace pads {

// The states on their way to the audio side. A state for at once goes where only the newest
// counts (a triple buffer: however many come between two blocks, the next block takes the
// newest, and nothing ever fills up); a state for a frame of its own is queued in order, so that
// each lands on its frame. A timed state finding its queue full (the audio side has taken none
// for kTimedDepth of them) goes for at once instead: it still holds every change before it.
// Threads: post() from one producer thread, the rest from one consumer (TripleBuffer, SpscRing).
class MixInbox {
 public:
  static constexpr size_t kTimedDepth = 32;

  MixInbox() : atOnce_(MixState{}) {}

  // ---- Producer ----

  // Copies the header of `state` and its slots in use.
  void post(const MixState& state) {
    const bool timed = state.atFrame != kAtOnce && !timed_.full();
    MixState& into = timed ? timed_.back() : atOnce_.back();
    into.used = std::min<uint32_t>(state.used, kMaxVoices);
    into.serial = state.serial;
    into.atFrame = state.atFrame;
    std::copy_n(state.voices.begin(), into.used, into.voices.begin());
    if (timed)
      timed_.push();
    else
      atOnce_.publish();
  }

  // ---- Consumer ----

  // The newest state for at once posted since the last call, or null (TripleBuffer).
  const MixState* takeAtOnce() noexcept { return atOnce_.takeNewest(); }
  // The timed states, oldest first: the `i`-th, or null; pop() drops the oldest.
  const MixState* timed(size_t i) const noexcept { return timed_.at(i); }
  void popTimed() noexcept { timed_.pop(); }

 private:
  TripleBuffer<MixState> atOnce_;
  SpscRing<MixState, kTimedDepth> timed_;
};

}  // namespace pads
