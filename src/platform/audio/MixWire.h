#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/MixState.h"
#include "platform/audio/VoiceReadings.h"

namespace pads {

// The mixer's state and readings as plain 32-bit words, for an audio side that runs in memory of
// its own (the page's audio worklet) and gets them by message. Sounds go by their place in the
// list both sides hold (Sound::remoteIndex).
namespace mixwire {

inline constexpr size_t kWordsPerVoice = 6;

// Words that writeState() and writeReadings() need at most for `voices` slots.
constexpr size_t wordsFor(size_t voices) {
  return 1 + voices * kWordsPerVoice;
}

// Writes the used slots of `state` into `out` (room for wordsFor(state.used)); returns the words
// written.
size_t writeState(const MixState& state, uint32_t* out);
// Reads what writeState() wrote into `state`, whose voices are sized for the slots, taking the
// sounds from `sounds`. Whatever does not fit (more slots than `state` has, a sound that is not
// there, an offset beyond its sound) is left as a slot never started, so that no message can
// make the audio side read outside its memory. Returns false for a message that is not a state.
bool readState(std::span<const uint32_t> words, std::span<const Sound> sounds, MixState& state);

// Writes the readings of the first `voices` slots into `out` (room for wordsFor(voices)).
size_t writeReadings(const VoiceReadings* readings, size_t voices, uint32_t* out);
// Stores readings written by writeReadings() into the first `voices` of `readings`.
void readReadings(std::span<const uint32_t> words, VoiceReadings* readings, size_t voices);

}  // namespace mixwire
}  // namespace pads
