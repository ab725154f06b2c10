// The mixer's cost per second of audio, against the cost of merely reading the same samples.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "MixerWorkload.h"
#include "platform/shared/audio/MixKernel.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/Sound.h"

namespace pads {
namespace {

using namespace bench;

constexpr int kBlock = 256;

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
  startLoops(mixer, w, audible);
  std::vector<float> out(kBlock * kChannels);
  for (auto _ : state) {
    startOneShots(mixer);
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

// Summing the very samples the mixer reads for one second of 31 audible loops plus the
// one-shots, from the same buffers and positions, with nothing else done: each loop in one
// pass. The mixer reads them voice by voice a block at a time, which costs more; its floor is
// BM_ReadInMixerBlocks.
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

// The floor in the mixer's own shape: the same voices in the same order, each read from where
// it stands, wrapping at its sound's end, and added into one output block of kBlock frames,
// cleared before each block, as BM_MixerOneSecond/31 does; no gain, peaks or limiter. With
// `prefetch` it asks for the samples a block ahead as the mixer's loop does, without it it
// leaves that to the CPU. The mixer's time over the prefetching one is what its own work costs.
void BM_ReadInMixerBlocks(benchmark::State& state, bool prefetch) {
  const Workload& w = workload();
  struct Reader {
    const float* samples;
    const float* end;
    int64_t frames;
    int64_t position;
  };
  std::vector<Reader> loops;
  for (const Sound& loop : w.loops) {
    const float* samples = loop.samples.data();
    loops.push_back({samples, samples + loop.samples.size(), loop.frames(), 0});
  }
  std::vector<float> out(kBlock * kChannels);
  // Sums a cache line at a time in four 16-byte vectors, as the mixer's loop does.
  using F4 = float __attribute__((vector_size(16)));
  const auto add = [&out, prefetch](const float* in, const float* end, int64_t at, int64_t frames) {
    float* sum = out.data() + 2 * at;
    constexpr int64_t kLine = kernel::kCacheLineFloats;
    int64_t i = 0;
    for (; i + kLine <= 2 * frames; i += kLine) {
      if (prefetch) kernel::prefetchAhead(in + i, end);
      for (int k = 0; k < kLine; k += 4) {
        F4 a, b;
        std::memcpy(&a, in + i + k, sizeof a);
        std::memcpy(&b, sum + i + k, sizeof b);
        b += a;
        std::memcpy(sum + i + k, &b, sizeof b);
      }
    }
    for (; i < 2 * frames; ++i) sum[i] += in[i];
  };
  for (auto _ : state) {
    for (int64_t done = 0; done < kSecond; done += kBlock) {
      std::fill(out.begin(), out.end(), 0.0f);
      for (Reader& r : loops) {
        for (int64_t filled = 0; filled < kBlock;) {
          const int64_t n = std::min(kBlock - filled, r.frames - r.position);
          add(r.samples + 2 * r.position, r.end, filled, n);
          filled += n;
          r.position = (r.position + n) % r.frames;
        }
      }
      // The one-shots, started at the top of the second, until they end.
      for (const Sound& oneShot : w.oneShots) {
        const int64_t n = std::min<int64_t>(kBlock, oneShot.frames() - done);
        const float* samples = oneShot.samples.data();
        if (n > 0) add(samples + 2 * done, samples + oneShot.samples.size(), 0, n);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytesPerSecond(kLoops));
}
BENCHMARK_CAPTURE(BM_ReadInMixerBlocks, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadInMixerBlocks, prefetch, true)->Unit(benchmark::kMillisecond);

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
  addSounds(mixer, w);
  for (int i = 0; i < kLoops; ++i) loops.push_back(mixer.start(loopSound(i), 0, 9999));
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
  addSounds(mixer, w);
  for (int i = 0; i < kLoops; ++i) {
    loops.push_back(mixer.start(loopSound(i), 0, 9999));
    if (i >= kSounding) mixer.setVolume(loops.back(), 0);
  }
  mixer.commit();
  timeFrames(state, appSide, mixer, [&] {
    for (int i = 0; i < kLoops; ++i) {
      loops[i] = mixer.restart(loops[i], loopSound(i), 0, 9999);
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
  addSounds(mixer, w);
  for (int i = 0; i < kLoops; ++i) mixer.setVolume(mixer.start(loopSound(i), 0, 9999), 0.5);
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
