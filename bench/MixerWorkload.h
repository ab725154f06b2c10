#pragma once

// The mixer's workload in the benchmarks: 31 loops of the pads' length and eight one-shots,
// all low noise, as the toy plays them (the loops run all the time, some audible).

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/Sound.h"

namespace pads::bench {

constexpr int kLoops = 31;
constexpr int64_t kLoopFrames = 180000;  // two bars at 128 bpm, like the pads' loops
constexpr int kOneShots = 8;
constexpr int64_t kOneShotFrames = 24000;
constexpr int64_t kSecond = kSampleRate;

inline Sound noise(int64_t frames, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> level(-0.05f, 0.05f);
  Sound sound{"noise", std::vector<float>(static_cast<size_t>(frames) * kChannels)};
  for (float& sample : sound.samples) sample = level(random);
  return sound;
}

struct Workload {
  std::vector<Sound> loops;
  std::vector<Sound> oneShots;
};

inline const Workload& workload() {
  static const Workload w = [] {
    Workload made;
    for (int i = 0; i < kLoops; ++i) made.loops.push_back(noise(kLoopFrames, 100 + i));
    for (int i = 0; i < kOneShots; ++i) made.oneShots.push_back(noise(kOneShotFrames, 200 + i));
    return made;
  }();
  return w;
}

// Loop i is sound i of the mixer's library, one-shot i sound kLoops + i, once addSounds() ran.
constexpr SoundId loopSound(int i) {
  return static_cast<SoundId>(i);
}
constexpr SoundId oneShotSound(int i) {
  return static_cast<SoundId>(kLoops + i);
}

inline void addSounds(Mixer& mixer, const Workload& w) {
  for (int i = 0; i < kLoops; ++i)
    mixer.sounds().add(Sound{"loop" + std::to_string(i), w.loops[static_cast<size_t>(i)].samples});
  for (int i = 0; i < kOneShots; ++i)
    mixer.sounds().add(Sound{"shot" + std::to_string(i), w.oneShots[static_cast<size_t>(i)].samples});
}

// Adds the sounds to a new mixer and starts the 31 loops, the first `audible` at volume 0.7 and
// the rest silent, as pads wait.
inline void startLoops(Mixer& mixer, const Workload& w, int audible) {
  addSounds(mixer, w);
  for (int i = 0; i < kLoops; ++i) {
    const Playback loop = mixer.start(loopSound(i), 0, 9999);
    mixer.setVolume(loop, i < audible ? 0.7 : 0.0);
  }
  mixer.commit();
}

// The eight one-shots started together, as at the top of each benchmarked second.
inline void startOneShots(Mixer& mixer) {
  for (int i = 0; i < kOneShots; ++i) mixer.start(oneShotSound(i), 0, 1);
  mixer.commit();
}

}  // namespace pads::bench
