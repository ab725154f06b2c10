// Checks the audio the real program wrote through SDL's disk driver (raw 32-bit float,
// stereo, 48 kHz), for the end-to-end tests.
//
//   audio_check loop-from <out.raw> <loop file> <earliest frame> <latest frame> [<frames>]
//       The output is digital silence up to some frame between <earliest> and <latest>, and
//       from there on it is the loop, sample for sample, from its beginning (for <frames>
//       frames, or two loops' length, or to the end).
//   audio_check quiet-from <out.raw> <frame>
//       From <frame> to the end the output stays below -120 dBFS.
//   audio_check same-rhythm <out.raw> <clock> <first> <second> <switches> <tolerance ms>
//       The output switches between silence and sound (a loop without silent stretches
//       switched on and off) at least <switches> times from frame <first>, and again from
//       frame <second>; the second series keeps the first one's offsets from its first switch,
//       each within <tolerance> ms. <clock> holds lines "<ms> <frames>": when the written
//       audio had grown to <frames>, which turns frames into times (the disk driver's pace
//       is a few per cent off the clock's and drifts with the machine's load).
//
// Prints what it found; exits 0 when the check holds, 1 when it fails, 2 on bad use.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr float kQuiet = 1e-6f;  // -120 dBFS
constexpr float kSameSample = 1e-5f;

std::vector<float> readRaw(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float) / 2 * 2);
  std::copy_n(bytes.data(), samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));
  return samples;
}

std::vector<float> readSound(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file || info.channels != 2) {
    std::fprintf(stderr, "cannot read %s as stereo\n", path);
    std::exit(2);
  }
  std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

long firstLoud(const std::vector<float>& s, long fromFrame) {
  for (size_t i = static_cast<size_t>(fromFrame) * 2; i < s.size(); ++i)
    if (std::fabs(s[i]) > kQuiet) return static_cast<long>(i / 2);
  return -1;
}

int loopFrom(const std::vector<float>& out, const std::vector<float>& loop, long earliest,
             long latest, long frames) {
  const long outFrames = static_cast<long>(out.size() / 2);
  const long loopFrames = static_cast<long>(loop.size() / 2);
  const long onset = firstLoud(out, 0);
  const long loopOnset = firstLoud(loop, 0);
  std::printf("output: %ld frames, first sound at frame %ld\n", outFrames, onset);
  if (onset < 0 || loopOnset < 0) return 1;
  const long start = onset - loopOnset;  // where the loop's frame 0 falls in the output
  if (start < earliest || start > latest) {
    std::printf("the loop starts at frame %ld, outside %ld..%ld\n", start, earliest, latest);
    return 1;
  }
  const long compared = std::min(outFrames - start, frames > 0 ? frames : 2 * loopFrames);
  if (compared < std::min(frames > 0 ? frames : loopFrames / 4, loopFrames / 4)) {
    std::printf("only %ld frames of the loop were written\n", compared);
    return 1;
  }
  for (long k = 0; k < compared; ++k)
    for (int c = 0; c < 2; ++c) {
      const float heard = out[static_cast<size_t>((start + k) * 2 + c)];
      const float loopSample = loop[static_cast<size_t>((k % loopFrames) * 2 + c)];
      if (std::fabs(heard - loopSample) > kSameSample) {
        std::printf("loop frame %ld channel %d: heard %g, the loop has %g\n", k, c, heard,
                    loopSample);
        return 1;
      }
    }
  std::printf("the loop plays from its beginning at frame %ld, %ld frames identical\n", start,
              compared);
  return 0;
}

int quietFrom(const std::vector<float>& out, long from) {
  const long loud = firstLoud(out, from);
  const long outFrames = static_cast<long>(out.size() / 2);
  if (from >= outFrames) {
    std::printf("the output ends at frame %ld, before %ld\n", outFrames, from);
    return 1;
  }
  if (loud >= 0) {
    std::printf("sound at frame %ld (%g), after %ld\n", loud, out[static_cast<size_t>(loud * 2)],
                from);
    return 1;
  }
  std::printf("quiet from frame %ld to the end (%ld frames)\n", from, outFrames);
  return 0;
}

// The frames where the output switches from silence to sound and back, from `from` on: a
// switch on at the first sounding frame, a switch off where the volume's ramp down began. Only
// a stretch of kSilentRun quiet frames counts as silence, so a loop's zero crossings do not.
std::vector<long> switches(const std::vector<float>& s, long from, int count) {
  constexpr long kSilentRun = 128;
  constexpr long kRampFrames = 64;  // the mixer's volume ramp
  std::vector<long> found;
  const long frames = static_cast<long>(s.size() / 2);
  bool sounding = false;
  long quiet = 0, lastLoud = 0;
  for (long i = from; i < frames && static_cast<int>(found.size()) < count; ++i) {
    const bool loud = std::fabs(s[static_cast<size_t>(2 * i)]) > kQuiet ||
                      std::fabs(s[static_cast<size_t>(2 * i + 1)]) > kQuiet;
    if (loud) {
      if (!sounding) found.push_back(i);
      sounding = true;
      quiet = 0;
      lastLoud = i;
    } else if (sounding && ++quiet >= kSilentRun) {
      found.push_back(std::max(lastLoud + 1 - kRampFrames, found.back()));
      sounding = false;
    }
  }
  return found;
}

struct ClockSample {
  double ms;
  long frames;
};

std::vector<ClockSample> readClock(const char* path) {
  std::vector<ClockSample> samples;
  std::ifstream in(path);
  for (ClockSample c{}; in >> c.ms >> c.frames;) samples.push_back(c);
  return samples;
}

// The time at which `frame` was written: a straight line fitted through the clock's samples
// within 200 ms of it, so the chunks in which the driver's file grows average out.
bool timeOf(const std::vector<ClockSample>& clock, long frame, double& ms) {
  constexpr long kReach = 9600;
  double n = 0, sf = 0, st = 0, sff = 0, sft = 0;
  for (const ClockSample& c : clock) {
    if (std::labs(c.frames - frame) > kReach) continue;
    const double f = static_cast<double>(c.frames - frame);
    n += 1;
    sf += f;
    st += c.ms;
    sff += f * f;
    sft += f * c.ms;
  }
  if (n < 8) return false;
  const double slope = (n * sft - sf * st) / (n * sff - sf * sf);
  ms = (st - slope * sf) / n;
  return true;
}

int sameRhythm(const std::vector<float>& out, const std::vector<ClockSample>& clock, long first,
               long second, int count, double tolerance) {
  const std::vector<long> a = switches(out, first, count);
  const std::vector<long> b = switches(out, second, count);
  if (static_cast<int>(a.size()) < count || static_cast<int>(b.size()) < count) {
    std::printf("found %zu switches from frame %ld and %zu from frame %ld, not %d each\n", a.size(),
                first, b.size(), second, count);
    return 1;
  }
  std::vector<double> ta(a.size()), tb(b.size());
  for (size_t k = 0; k < a.size(); ++k)
    if (!timeOf(clock, a[k], ta[k]) || !timeOf(clock, b[k], tb[k])) {
      std::printf("the clock has too few samples around switch %zu\n", k);
      return 1;
    }
  double worst = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    const double offsetA = ta[k] - ta[0], offsetB = tb[k] - tb[0];
    worst = std::max(worst, std::fabs(offsetB - offsetA));
    std::printf("switch %zu: frames %ld and %ld, offsets %.1f and %.1f ms (%+.1f)\n", k, a[k], b[k],
                offsetA, offsetB, offsetB - offsetA);
  }
  std::printf("largest difference %.1f ms, allowed %.1f\n", worst, tolerance);
  return worst <= tolerance ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "loop-from" && (argc == 6 || argc == 7))
    return loopFrom(readRaw(argv[2]), readSound(argv[3]), std::atol(argv[4]), std::atol(argv[5]),
                    argc == 7 ? std::atol(argv[6]) : 0);
  if (mode == "quiet-from" && argc == 4) return quietFrom(readRaw(argv[2]), std::atol(argv[3]));
  if (mode == "same-rhythm" && argc == 8)
    return sameRhythm(readRaw(argv[2]), readClock(argv[3]), std::atol(argv[4]), std::atol(argv[5]),
                      std::atoi(argv[6]), std::atof(argv[7]));
  std::fprintf(stderr, "usage: see the comment at the top of audio_check.cpp\n");
  return 2;
}
