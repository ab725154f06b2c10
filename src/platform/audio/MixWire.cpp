/*
 * Turns a MixState and the voice readings into flat 32-bit words and back, so that two sides
 * without shared memory can exchange them. Both kinds of message share one layout: a slot count,
 * then kWordsPerVoice words per slot, in an order that the writer and its reader must keep alike.
 * Each reader checks a message's length against its count before it takes a slot, and takes no
 * more slots than it has room for.
 */
#include "platform/audio/MixWire.h"

#include <algorithm>

namespace pads::mixwire {

namespace {

// Bits of a voice's last word; writeState() and readState() must agree on them.
constexpr uint32_t kRises = 1;
constexpr uint32_t kStopped = 2;

uint32_t bits(float x) {
  return __builtin_bit_cast(uint32_t, x);
}

float number(uint32_t word) {
  return __builtin_bit_cast(float, word);
}

}  // namespace

size_t writeState(const MixState& state, uint32_t* out) {
  uint32_t* at = out;
  *at++ = state.used;
  for (uint32_t slot = 0; slot < state.used; ++slot) {
    const VoiceState& v = state.voices[slot];
    *at++ = v.generation;
    *at++ = v.sound ? v.sound->remoteIndex : 0;
    *at++ = static_cast<uint32_t>(v.offsetFrames);
    *at++ = static_cast<uint32_t>(v.loops);
    *at++ = bits(v.volume);
    *at++ = (v.rises ? kRises : 0) | (v.stopped ? kStopped : 0);
  }
  return static_cast<size_t>(at - out);
}

bool readState(std::span<const uint32_t> words, std::span<const Sound> sounds, MixState& state) {
  // The length must match the count exactly: 2 slots need 1 + 2 * 6 = 13 words, with slot 1
  // starting at word 7.
  if (words.empty() || words.size() != wordsFor(words[0])) return false;
  const size_t used = std::min<size_t>(words[0], state.voices.size());
  for (size_t slot = 0; slot < used; ++slot) {
    const uint32_t* w = &words[1 + slot * kWordsPerVoice];
    VoiceState& v = state.voices[slot];
    // Cleared first, so that a slot refused below reads generation 0, not what an earlier message
    // left there.
    v = VoiceState{};
    const uint32_t sound = w[1];
    const auto offset = static_cast<int32_t>(w[2]);
    if (w[0] == 0 || sound >= sounds.size() || sounds[sound].frames() == 0 || offset < 0 ||
        offset >= sounds[sound].frames())
      continue;
    const float volume = number(w[4]);
    // A NaN volume fails the comparison and becomes 0; a loop count of 0 or below becomes 1.
    v = VoiceState{.sound = &sounds[sound],
                   .generation = w[0],
                   .offsetFrames = offset,
                   .loops = std::max(static_cast<int32_t>(w[3]), 1),
                   .volume = volume > 0 ? std::min(volume, 1.0f) : 0,
                   .rises = (w[5] & kRises) != 0,
                   .stopped = (w[5] & kStopped) != 0};
  }
  state.used = static_cast<uint32_t>(used);
  return true;
}

size_t writeReadings(const VoiceReadings* readings, size_t voices, uint32_t* out) {
  uint32_t* at = out;
  *at++ = static_cast<uint32_t>(voices);
  for (size_t slot = 0; slot < voices; ++slot) {
    const VoiceReadings& r = readings[slot];
    // The generations last, as the audio side stores them: a reader that sees one sees the rest.
    *at++ = bits(r.left.load(std::memory_order_relaxed));
    *at++ = bits(r.right.load(std::memory_order_relaxed));
    *at++ = static_cast<uint32_t>(r.position.load(std::memory_order_relaxed));
    *at++ = r.of.load(std::memory_order_acquire);
    *at++ = r.ended.load(std::memory_order_acquire);
    *at++ = r.released.load(std::memory_order_acquire);
  }
  return static_cast<size_t>(at - out);
}

void readReadings(std::span<const uint32_t> words, VoiceReadings* readings, size_t voices) {
  if (words.empty() || words.size() != wordsFor(words[0])) return;
  const size_t count = std::min<size_t>(words[0], voices);
  for (size_t slot = 0; slot < count; ++slot) {
    const uint32_t* w = &words[1 + slot * kWordsPerVoice];
    VoiceReadings& r = readings[slot];
    r.left.store(number(w[0]), std::memory_order_relaxed);
    r.right.store(number(w[1]), std::memory_order_relaxed);
    r.position.store(static_cast<int32_t>(w[2]), std::memory_order_relaxed);
    // Release stores, after the values: a thread that sees the new generation through an acquire
    // load, as in Mixer's readable(), sees peaks and position at least as new.
    r.of.store(w[3], std::memory_order_release);
    r.ended.store(w[4], std::memory_order_release);
    r.released.store(w[5], std::memory_order_release);
  }
}

}  // namespace pads::mixwire
