// The mixer's cost per second of audio, against the cost of merely reading the same samples.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"

namespace pads {
namespace {

constexpr int kLoops = 31;
constexpr int64_t kLoopFrames = 184320;  // two bars at 125 bpm, like the pads' loops
constexpr int kOneShots = 8;
constexpr int64_t kOneShotFrames = 24000;
constexpr int kBlock = 256;
constexpr int64_t kSecond = kSampleRate;

Sound noise(int64_t frames, uint32_t seed) {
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

const Workload& workload() {
  static const Workload w = [] {
    Workload made;
    for (int i = 0; i < kLoops; ++i) made.loops.push_back(noise(kLoopFrames, 100 + i));
    for (int i = 0; i < kOneShots; ++i) made.oneShots.push_back(noise(kOneShotFrames, 200 + i));
    return made;
  }();
  return w;
}

// Sample bytes one second of the mix reads: the audible loops and the eight one-shots.
int64_t bytesPerSecond(int audibleLoops) {
  const int64_t frames = audibleLoops * kSecond + kOneShots * kOneShotFrames;
  return frames * kChannels * static_cast<int64_t>(sizeof(float));
}

// One second of 31 running loops (the first `audible` at volume 0.7, the rest silent, as pads
// wait) plus eight one-shots started at the top of the second.
void BM_MixerOneSecond(benchmark::State& state) {
  const int audible = static_cast<int>(state.range(0));
  const Workload& w = workload();
  Mixer mixer;
  for (int i = 0; i < kLoops; ++i) {
    const Playback loop = mixer.start(w.loops[i], 0, 9999);
    mixer.setVolume(loop, i < audible ? 0.7 : 0.0);
  }
  mixer.commit();
  std::vector<float> out(kBlock * kChannels);
  for (auto _ : state) {
    for (const Sound& oneShot : w.oneShots) mixer.start(oneShot, 0, 1);
    mixer.commit();
    for (int64_t done = 0; done < kSecond; done += kBlock) {
      mixer.render(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytesPerSecond(audible));
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerOneSecond)->Arg(31)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor: summing the very samples the mixer reads for one second of 31 audible loops plus
// the one-shots, from the same buffers and positions, with nothing else done.
void BM_ReadSameSamples(benchmark::State& state) {
  const Workload& w = workload();
  int64_t position = 0;
  for (auto _ : state) {
    float sums[16] = {};
    // Sixteen running sums, so the adds do not wait on each other and the loads set the pace.
    const auto add = [&sums](std::span<const float> samples) {
      size_t i = 0;
      for (; i + 16 <= samples.size(); i += 16) {
        for (size_t lane = 0; lane < 16; ++lane) sums[lane] += samples[i + lane];
      }
      for (; i < samples.size(); ++i) sums[0] += samples[i];
    };
    for (const Sound& loop : w.loops) {
      const int64_t first = std::min(kSecond, kLoopFrames - position);
      const std::span<const float> all(loop.samples);
      add(all.subspan(static_cast<size_t>(position * kChannels),
                      static_cast<size_t>(first * kChannels)));
      add(all.first(static_cast<size_t>((kSecond - first) * kChannels)));
    }
    for (const Sound& oneShot : w.oneShots) add(oneShot.samples);
    position = (position + kSecond) % kLoopFrames;
    benchmark::DoNotOptimize(sums);
  }
  state.SetBytesProcessed(state.iterations() * bytesPerSecond(kLoops));
}
BENCHMARK(BM_ReadSameSamples)->Unit(benchmark::kMillisecond);

// Times one displayed frame's mixer work, apart: `appWork` and the commit on the app thread
// (appSide), or the block that applies them on the audio thread.
template <typename AppWork>
void timeFrames(benchmark::State& state, bool appSide, Mixer& mixer, AppWork appWork) {
  std::vector<float> out(kBlock * kChannels);
  mixer.render(out.data(), kBlock);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    appWork();
    mixer.commit();
    const auto committed = std::chrono::steady_clock::now();
    mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    const auto rendered = std::chrono::steady_clock::now();
    const auto timed = appSide ? committed - start : rendered - committed;
    state.SetIterationTime(std::chrono::duration<double>(timed).count());
  }
}

// One displayed frame's work when every pad's level moves: 31 volume changes.
void BM_VolumeFrame(benchmark::State& state, bool appSide) {
  const Workload& w = workload();
  Mixer mixer;
  std::vector<Playback> loops;
  for (const Sound& loop : w.loops) loops.push_back(mixer.start(loop, 0, 9999));
  mixer.commit();
  double volume = 0.5;
  timeFrames(state, appSide, mixer, [&] {
    volume = volume == 0.5 ? 0.25 : 0.5;
    for (const Playback& loop : loops) mixer.setVolume(loop, volume);
  });
}
BENCHMARK_CAPTURE(BM_VolumeFrame, app_31_setVolume_and_commit, true)->UseManualTime();
BENCHMARK_CAPTURE(BM_VolumeFrame, audio_next_256_frame_block, false)->UseManualTime();

// A restart of all 31 loops as the pads do it: four sounding, the others set silent in the
// same batch; the block crossfades the four.
void BM_RestartFrame(benchmark::State& state, bool appSide) {
  constexpr int kSounding = 4;
  const Workload& w = workload();
  Mixer mixer;
  std::vector<Playback> loops;
  for (int i = 0; i < kLoops; ++i) {
    loops.push_back(mixer.start(w.loops[i], 0, 9999));
    if (i >= kSounding) mixer.setVolume(loops.back(), 0);
  }
  mixer.commit();
  timeFrames(state, appSide, mixer, [&] {
    for (int i = 0; i < kLoops; ++i) {
      loops[i] = mixer.restart(loops[i], w.loops[i], 0, 9999);
      if (i >= kSounding) mixer.setVolume(loops[i], 0);
    }
  });
}
BENCHMARK_CAPTURE(BM_RestartFrame, app_31_restarts_and_commit, true)->UseManualTime();
BENCHMARK_CAPTURE(BM_RestartFrame, audio_next_256_frame_block, false)->UseManualTime();

// The same block with nothing to apply, to show what the changes themselves cost.
void BM_RenderBlockNoChanges(benchmark::State& state) {
  const Workload& w = workload();
  Mixer mixer;
  for (const Sound& loop : w.loops) mixer.setVolume(mixer.start(loop, 0, 9999), 0.5);
  mixer.commit();
  std::vector<float> out(kBlock * kChannels);
  for (auto _ : state) {
    mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderBlockNoChanges);

}  // namespace
}  // namespace pads
