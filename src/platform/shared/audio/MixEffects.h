#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/SpscRing.h"

namespace pads {

// The audio side's word on when a state took effect: the state `serial` is what plays from
// frame `frame` of the mix on. A state the audio side passed over (a newer one was due on the
// same frame) has no report of its own: its changes took effect with the next one reported.
struct MixEffect {
  uint32_t serial = 0;
  uint32_t unused = 0;
  int64_t frame = 0;
};

// The reports on their way back.
inline constexpr size_t kEffectQueueDepth = 64;
using EffectQueue = SpscRing<MixEffect, kEffectQueueDepth>;

}  // namespace pads
