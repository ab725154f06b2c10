#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/Sound.h"
#include "platform/shared/audio/SoundLibrary.h"

namespace pads::test {

// The left sample of frame `i` of a positionSound: it tells the frame's position (mod 4096).
// Multiples of 2^-22 add up exactly in any order, so sums of many voices compare with ==; even 31
// voices stay far below the limiter's threshold.
inline float positionValue(int64_t i) {
  return static_cast<float>(i % 4096 + 1) / (1 << 22);
}

// Left = positionValue(i), right = -positionValue(i).
inline Sound positionSound(int64_t frames, std::string name = "position") {
  Sound sound{std::move(name), std::vector<float>(static_cast<size_t>(frames) * kChannels)};
  for (int64_t i = 0; i < frames; ++i) {
    sound.samples[2 * i] = positionValue(i);
    sound.samples[2 * i + 1] = -positionValue(i);
  }
  return sound;
}

// Every frame the same: a gain shows directly in the output.
inline Sound constantSound(int64_t frames, float left, float right) {
  Sound sound{"constant", std::vector<float>(static_cast<size_t>(frames) * kChannels)};
  for (int64_t i = 0; i < frames; ++i) {
    sound.samples[2 * i] = left;
    sound.samples[2 * i + 1] = right;
  }
  return sound;
}

// The id of `sound` in the mixer's library, where it is added (a copy) the first time: a test
// keeps each sound it plays in one place while its mixer lives.
inline SoundId added(Mixer& mixer, const Sound& sound) {
  SoundLibrary& library = mixer.sounds();
  const SoundId id =
      library.add(sound.name + "@" + std::to_string(reinterpret_cast<uintptr_t>(&sound)));
  if (!library.ready(id)) library.arrive(id, sound.samples);
  return id;
}

// Renders `frames` frames in blocks of `block` (the last one shorter), interleaved.
inline std::vector<float> renderFrames(Mixer& mixer, int64_t frames, int block) {
  std::vector<float> out(static_cast<size_t>(frames) * kChannels);
  for (int64_t done = 0; done < frames; done += block) {
    const int n = static_cast<int>(std::min<int64_t>(block, frames - done));
    mixer.render(out.data() + 2 * done, n);
  }
  return out;
}

// Takes every state the mixer published, as an audio side elsewhere would: a copy of the
// newest, or none when nothing was published since the last call.
inline std::optional<MixState> takeNewest(Mixer& mixer) {
  std::optional<MixState> newest;
  MixInbox& inbox = mixer.inbox();
  for (const MixState* s = inbox.timed(0); s != nullptr; s = inbox.timed(0)) {
    newest = *s;
    inbox.popTimed();
  }
  if (const MixState* s = inbox.takeAtOnce()) {
    if (!newest || publishedBefore(newest->serial, s->serial)) newest = *s;
  }
  return newest;
}

}  // namespace pads::test
