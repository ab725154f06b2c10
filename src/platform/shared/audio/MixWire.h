#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/shared/audio/MixEffects.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace pads {

// The mixer's state and readings as messages, for an audio side that runs in memory of its own
// (the page's audio worklet). A state message is the MixState itself, its header and the slots
// in use byte for byte, and a readings message is ReadingsMessage the same way (the audio side's
// reports of when states took effect ride along in its header): both sides are
// built from these headers, and the page's script only carries the bytes. A reader takes a
// message whose size is exactly that of its header and its slot count; anything else is
// refused whole. The slots of a state are checked where they are played (MixEngine).
namespace mixwire {

// What the app thread reads of one slot (Mixer's peak(), ended() and the slot's release).
struct SlotReadings {
  float left = 0;
  float right = 0;
  uint32_t of = 0;
  uint32_t ended = 0;
  uint32_t released = 0;
};

// Reports one readings message carries at most; more wait for the next.
inline constexpr size_t kEffectsPerMessage = 16;

struct ReadingsMessage {
  uint32_t slots = 0;
  uint32_t effects = 0;  // the first `effects` of `effect` are reports
  MixEffect effect[kEffectsPerMessage];
  SlotReadings slot[kMaxVoices];
};

static_assert(std::is_trivially_copyable_v<ReadingsMessage>);
static_assert(sizeof(MixEffect) == 16 && sizeof(SlotReadings) == 20 &&
                  offsetof(ReadingsMessage, effect) == 8 &&
                  offsetof(ReadingsMessage, slot) == 8 + 16 * kEffectsPerMessage,
              "the layout crosses between the page's memories as it is");

inline constexpr size_t kStateHeader = offsetof(MixState, voices);
inline constexpr size_t kReadingsHeader = offsetof(ReadingsMessage, slot);

// The bytes of the message for `state`, from its start.
size_t stateBytes(const MixState& state);
// Copies the state message `message` into `state`; false (and `state` untouched) when it is not
// a state's size.
bool readState(std::span<const std::byte> message, MixState& state);

// Fills `out` with the readings of the first `slots` slots and the reports queued in `effects`
// (popping those it takes); returns the message's bytes.
size_t writeReadings(const VoiceReadings* readings, size_t slots, EffectQueue& effects,
                     ReadingsMessage& out);
// Stores a readings message into the first `slots` of `readings` and queues its reports into
// `effects` (as many as there is room for); false when it is not a readings message's size or
// names more reports than it holds (nothing is stored). Slots beyond `slots` are ignored.
bool readReadings(std::span<const std::byte> message, VoiceReadings* readings, size_t slots,
                  EffectQueue& effects);

}  // namespace mixwire
}  // namespace pads
