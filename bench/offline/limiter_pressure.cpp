// The master bus (leveller, then limiter) under eight loud pads at once: the 8 drum pads of the
// sound pack, and three draws of 8 pads among pads 1 to 30, each played together from their
// beginning for 30 s at full volume (as the mixer sums them) and levelled and limited in
// 256-frame blocks as the audio device takes them; then three pads alone. For each: the
// limiter's gain reduction (median, mean, the largest), the leveller's (median), the largest
// swing of the two together within one beat at 128 BPM (over the 30 s, and after the first
// second, once the leveller has come down), the level (RMS) before and after, and the peak.
//
//   limiter_pressure SOUND_FOLDER

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/shared/audio/BusLeveller.h"
#include "platform/shared/audio/Limiter.h"
#include "platform/backends/soundfile/SoundFolder.h"

using namespace pads;

namespace {

constexpr int64_t kFrames = 30 * int64_t{kSampleRate};
constexpr int kBlock = 256;
constexpr int kReadEvery = 16;                              // frames between two gain readings
constexpr int64_t kBeatFrames = kSampleRate * 60 / 128;     // 22,500
constexpr int64_t kSettleFrames = kSampleRate * 4;  // the leveller has heard the whole two-bar loop

double db(double x) { return 20 * std::log10(std::max(x, 1e-12)); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

const Sound& named(const std::vector<Sound>& sounds, const std::string& name) {
  return *std::find_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == name; });
}

void measure(const std::string& name, const std::vector<Sound>& sounds, const std::vector<int>& pads) {
  std::vector<float> mix(static_cast<size_t>(kFrames) * kChannels, 0.0f);
  for (int pad : pads) {
    const Sound& s = named(sounds, "b" + std::to_string(pad));
    const int64_t frames = s.frames();
    for (int64_t i = 0; i < kFrames; ++i)
      for (int c = 0; c < kChannels; ++c)
        mix[static_cast<size_t>(i * kChannels + c)] += s.samples[static_cast<size_t>((i % frames) * kChannels + c)];
  }
  double before = 0;
  for (float x : mix) before += static_cast<double>(x) * x;
  BusLeveller leveller;
  Limiter limiter;
  std::vector<double> reduction;  // the limiter's, dB, one a reading
  std::vector<double> levelled;   // the leveller's
  std::vector<double> total;
  for (int64_t done = 0; done < kFrames; done += kBlock) {
    leveller.process(mix.data() + done * kChannels, kBlock);
    for (int k = 0; k < kBlock; k += kReadEvery) {
      limiter.process(mix.data() + (done + k) * kChannels, kReadEvery);
      reduction.push_back(-db(limiter.gain()));
      levelled.push_back(-db(leveller.gain()));
      total.push_back(reduction.back() + levelled.back());
    }
  }
  double after = 0, peak = 0;
  bool finite = true;
  for (float x : mix) {
    after += static_cast<double>(x) * x;
    peak = std::max(peak, static_cast<double>(std::fabs(x)));
    finite = finite && std::isfinite(x);
  }
  const size_t perBeat = kBeatFrames / kReadEvery;
  auto swing = [&](size_t from) {
    double worst = 0;
    for (size_t b = from; b + perBeat <= reduction.size(); b += perBeat) {
      const auto [lo, hi] = std::minmax_element(total.begin() + static_cast<long>(b),
                                                total.begin() + static_cast<long>(b + perBeat));
      worst = std::max(worst, *hi - *lo);
    }
    return worst;
  };
  double mean = 0;
  for (double r : reduction) mean += r;
  mean /= static_cast<double>(reduction.size());
  std::string list;
  for (int pad : pads) list += (list.empty() ? "" : " ") + std::to_string(pad);
  const double samples = static_cast<double>(mix.size());
  std::printf("%-14s pads %-24s  limiter GR median %5.2f mean %5.2f max %5.2f dB; leveller %5.2f dB; "
              "swing in a beat %5.2f dB (after the first 4 s %5.2f);  RMS %6.2f -> %6.2f dBFS, "
              "peak %6.2f dBFS%s\n",
              name.c_str(), list.c_str(), median(reduction), mean,
              *std::max_element(reduction.begin(), reduction.end()), median(levelled), swing(0),
              swing(kSettleFrames / kReadEvery), db(std::sqrt(before / samples)),
              db(std::sqrt(after / samples)), db(peak), finite ? "" : ", NOT FINITE");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: limiter_pressure SOUND_FOLDER\n");
    return 2;
  }
  std::vector<std::string> names;
  for (int n = 1; n <= 31; ++n) names.push_back("b" + std::to_string(n));
  const std::vector<Sound> sounds = loadSoundFolder(argv[1], names);
  measure("8 drum pads", sounds, {11, 12, 13, 17, 18, 23, 24, 29});
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<int> all;
    for (int n = 1; n <= 30; ++n) all.push_back(n);
    std::shuffle(all.begin(), all.end(), random);
    std::vector<int> pads(all.begin(), all.begin() + 8);
    std::sort(pads.begin(), pads.end());
    measure("random mix " + std::to_string(seed), sounds, pads);
  }
  for (int pad : {11, 3, 1}) measure("pad " + std::to_string(pad) + " alone", sounds, {pad});
  return 0;
}
