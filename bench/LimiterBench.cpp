// The master bus (the leveller, then the limiter, as the mixer runs them) on the toy's own sound
// pack: a minute of random 8-pad mixes (16 mixes of one loop each, 8 distinct pads of 1 to 30
// per mix, as a random mix of size 8 gives at most), summed at full volume and levelled and
// limited in 256-frame blocks as the mixer does. Reports how hard the two work (gain reduction in dB, over the frames louder than -40 dBFS) and how often the
// output sits flat: runs of equal samples within 0.1 dB of the ceiling, per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/shared/audio/BusLeveller.h"
#include "platform/shared/audio/Limiter.h"
#include "platform/backends/soundfile/SoundFolder.h"

namespace pads {
namespace {

struct Mixes {
  std::vector<float> sum;  // interleaved stereo, unlimited
};

const Mixes& minuteOfMixes() {
  static const Mixes mixes = [] {
    const std::vector<Sound> sounds = loadSoundFolder(LOOPPADS_SOUNDS, App::soundNames());
    std::mt19937 random(8);
    Mixes made;
    for (int mix = 0; mix < 16; ++mix) {
      std::vector<int> pads(30);
      std::iota(pads.begin(), pads.end(), 1);
      std::shuffle(pads.begin(), pads.end(), random);
      const size_t start = made.sum.size();
      for (int k = 0; k < 8; ++k) {
        const Sound& s = sounds[static_cast<size_t>(pads[static_cast<size_t>(k)] - 1)];
        if (made.sum.size() < start + s.samples.size()) made.sum.resize(start + s.samples.size());
        for (size_t i = 0; i < s.samples.size(); ++i) made.sum[start + i] += s.samples[i];
      }
    }
    return made;
  }();
  return mixes;
}

void BM_LimiterOnAMinuteOf8PadMixes(benchmark::State& state) {
  const Mixes& mixes = minuteOfMixes();
  std::vector<float> out;
  for (auto _ : state) {
    out = mixes.sum;
    BusLeveller leveller;
    Limiter limiter;
    const int frames = static_cast<int>(out.size() / 2);
    for (int done = 0; done < frames; done += 256) {
      leveller.process(out.data() + 2 * done, std::min(256, frames - done));
      limiter.process(out.data() + 2 * done, std::min(256, frames - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  const size_t frames = out.size() / 2;
  double reductionSum = 0, reductionMax = 0, inputPeak = 0;
  size_t loudFrames = 0, flatRuns = 0, overThreshold = 0;
  float ceiling = 0;
  for (float x : out) ceiling = std::max(ceiling, std::fabs(x));
  size_t nearFullScale = 0;
  for (size_t f = 0; f < frames; ++f) {
    const double in = std::max(std::fabs(mixes.sum[2 * f]), std::fabs(mixes.sum[2 * f + 1]));
    const size_t o = f;
    const double limited = std::max(std::fabs(out[2 * o]), std::fabs(out[2 * o + 1]));
    inputPeak = std::max(inputPeak, in);
    if (in > 0.01) {
      const double reduction = std::max(0.0, 20 * std::log10(in / limited));
      reductionSum += reduction;
      reductionMax = std::max(reductionMax, reduction);
      ++loudFrames;
    }
    if (limited > Limiter::kThreshold) ++overThreshold;
    if (limited > 0.98) ++nearFullScale;
    const bool nearCeiling = std::fabs(out[2 * o]) > ceiling * 0.9886f;  // within 0.1 dB
    if (f >= 2 && nearCeiling && out[2 * o] == out[2 * o - 2] && out[2 * o - 2] != out[2 * o - 4])
      ++flatRuns;
  }
  const double seconds = static_cast<double>(frames) / kSampleRate;
  state.counters["seconds"] = seconds;
  state.counters["input_peak_db"] = 20 * std::log10(inputPeak);
  state.counters["mean_reduction_db"] = reductionSum / static_cast<double>(loudFrames);
  state.counters["max_reduction_db"] = reductionMax;
  state.counters["flat_runs_per_s"] = static_cast<double>(flatRuns) / seconds;
  state.counters["frames_over_0.98_per_s"] = static_cast<double>(nearFullScale) / seconds;
  state.counters["output_peak_db"] = 20 * std::log10(ceiling);
  state.counters["frames_over_threshold_per_s"] = static_cast<double>(overThreshold) / seconds;
  state.counters["realtime_x"] =
      benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LimiterOnAMinuteOf8PadMixes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pads
