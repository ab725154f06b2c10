/*
 * Turns mix states and voice readings into byte messages and back, by copying the structs' own
 * layout. Both kinds of message open with a 32-bit slot count, and a reader accepts one only if
 * the count worked out from its size equals the count it states. These checks come before anything
 * is stored, so a refused message leaves the reader's data as it was. Reports travel in a fixed
 * block ahead of the slots, moved from one effect queue to the other.
 */
#include "platform/shared/audio/MixWire.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pads::mixwire {

namespace {

// The slot count a message of `bytes` bytes holds after a header of `header` bytes, with slots
// of `slot` bytes; -1 when no whole number of slots makes that size.
template <size_t header, size_t slot>
int64_t slotsIn(size_t bytes) {
  // The size is compared first because the subtraction is unsigned and would wrap for a message
  // shorter than its header.
  if (bytes < header || (bytes - header) % slot != 0) return -1;
  return static_cast<int64_t>((bytes - header) / slot);
}

uint32_t countIn(std::span<const std::byte> message) {
  uint32_t count;
  std::memcpy(&count, message.data(), sizeof count);
  return count;
}

}  // namespace

size_t stateBytes(const MixState& state) {
  // With 3 slots used this is 16 + 3 * 32 = 112 bytes, from which slotsIn() gets 3 back.
  return kStateHeader + std::min<size_t>(state.used, kMaxVoices) * sizeof(VoiceState);
}

bool readState(std::span<const std::byte> message, MixState& state) {
  const int64_t slots = slotsIn<kStateHeader, sizeof(VoiceState)>(message.size());
  // countIn() reads four bytes unchecked, so it must come after the test for -1, which rules out
  // messages too short to hold them.
  if (slots < 0 || slots > static_cast<int64_t>(kMaxVoices) || countIn(message) != slots)
    return false;
  // Slots past the message's count keep what `state` held before; `used` tells which ones count.
  std::memcpy(&state, message.data(), message.size());
  return true;
}

size_t writeReadings(const VoiceReadings* readings, size_t slots, EffectQueue& effects,
                     ReadingsMessage& out) {
  slots = std::min(slots, kMaxVoices);
  out.slots = static_cast<uint32_t>(slots);
  out.effects = 0;
  for (const MixEffect* e = effects.front(); e != nullptr && out.effects < kEffectsPerMessage;
       e = effects.front()) {
    out.effect[out.effects++] = *e;
    effects.pop();
  }
  for (size_t i = 0; i < slots; ++i) {
    const VoiceReadings& r = readings[i];
    // The generations last, as the audio side stores them: a reader that sees one sees the rest.
    out.slot[i] = SlotReadings{.left = r.left.load(std::memory_order_relaxed),
                               .right = r.right.load(std::memory_order_relaxed),
                               .of = r.of.load(std::memory_order_acquire),
                               .ended = r.ended.load(std::memory_order_acquire),
                               .released = r.released.load(std::memory_order_acquire)};
  }
  // The header includes the whole report array however few are filled, so 2 slots make 264 + 2 *
  // 20 = 304 bytes.
  return kReadingsHeader + slots * sizeof(SlotReadings);
}

bool readReadings(std::span<const std::byte> message, VoiceReadings* readings, size_t slots,
                  EffectQueue& effects) {
  const int64_t count = slotsIn<kReadingsHeader, sizeof(SlotReadings)>(message.size());
  if (count < 0 || count > static_cast<int64_t>(kMaxVoices) || countIn(message) != count)
    return false;
  uint32_t reports;
  std::memcpy(&reports, message.data() + offsetof(ReadingsMessage, effects), sizeof reports);
  if (reports > kEffectsPerMessage) return false;
  // A full queue ends only this loop: the reports left over are dropped, and the readings below
  // are still stored.
  for (uint32_t i = 0; i < reports && !effects.full(); ++i) {
    std::memcpy(&effects.back(), message.data() + offsetof(ReadingsMessage, effect) + i * sizeof(MixEffect),
                sizeof(MixEffect));
    effects.push();
  }
  const auto* in = reinterpret_cast<const SlotReadings*>(message.data() + kReadingsHeader);
  for (size_t i = 0; i < std::min(static_cast<size_t>(count), slots); ++i) {
    // Copied into a local since the message's bytes need not be aligned for a SlotReadings.
    SlotReadings s;
    std::memcpy(&s, in + i, sizeof s);
    // A peak is a magnitude the app can draw: anything else reads 0.
    const float largest = std::numeric_limits<float>::max();
    VoiceReadings& r = readings[i];
    // NaN fails both comparisons and infinity fails the second, so either is stored as 0.
    r.left.store(s.left >= 0 && s.left <= largest ? s.left : 0, std::memory_order_relaxed);
    r.right.store(s.right >= 0 && s.right <= largest ? s.right : 0, std::memory_order_relaxed);
    // Stored with release after the peaks, so a thread that acquires this generation also sees the
    // peaks that came with it.
    r.of.store(s.of, std::memory_order_release);
    r.ended.store(s.ended, std::memory_order_release);
    r.released.store(s.released, std::memory_order_release);
  }
  return true;
}

}  // namespace pads::mixwire
