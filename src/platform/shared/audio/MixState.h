#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/shared/audio/Sound.h"

namespace pads {

// Voice slots a mix state holds at most (Mixer::Config::maxVoices is at most this).
inline constexpr size_t kMaxVoices = 128;

// What one voice slot should play, as the app thread last said; the mixer's voices follow it.
// Plain data of fixed layout, the same in every build, so that it crosses to an audio side in
// memory of its own as it is. The audio side checks every field before it plays (MixEngine).
struct VoiceState {
  SoundId sound = 0;  // in the sound library both sides hold
  // Changes on every start and restart in the slot; 0: the slot was never used.
  uint32_t generation = 0;
  // Where in the sound it starts. Within its length where the app knew the length; for a sound
  // that had not arrived, the audio side keeps it within the length once the sound is there.
  int64_t offsetFrames = 0;
  int32_t loops = 1;    // passes through the sound, at least 1
  float volume = 1;     // 0..1
  uint8_t rises = 0;    // 1: a restart: it rises while what it replaces fades out
  uint8_t stopped = 0;  // 1: stopped
};

// The frame a state takes effect on when it names none: the first frame the audio side plays
// after it arrives.
inline constexpr int64_t kAtOnce = 0;

// Everything that should sound: one VoiceState per voice slot. Slots from `used` on were never
// started. A state holds every change made before it, so the newest one is all a mixer needs.
struct MixState {
  uint32_t used = 0;
  // Counts the states published, from 1; the audio side reports the frame each took effect on.
  uint32_t serial = 0;
  // The mix's frame (counted from the mix's start) that the state takes effect on: kAtOnce or
  // a frame already played, the first frame played after it arrives; never before the state
  // published before it.
  int64_t atFrame = kAtOnce;
  std::array<VoiceState, kMaxVoices> voices{};
};

// Serials in order, across their wrap: `a` was published before `b`.
inline bool publishedBefore(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

static_assert(std::is_trivially_copyable_v<MixState>);
static_assert(sizeof(VoiceState) == 32 && offsetof(MixState, voices) == 16,
              "the layout crosses to the page's worklet as it is");

}  // namespace pads
