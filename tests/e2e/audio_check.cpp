// Checks the audio the real program wrote through SDL's disk driver (raw 32-bit float,
// stereo, 48 kHz), for the end-to-end tests.
//
//   audio_check loop-from <out.raw> <loop file> <earliest frame> <latest frame> [<frames>]
//       The output is digital silence up to some frame between <earliest> and <latest>, and
//       from there on it is the loop, sample for sample, from its beginning (for <frames>
//       frames, or two loops' length, or to the end), rising over its first
//       Mixer::kFadeFrames frames as a restarted playback does.
//   audio_check quiet-from <out.raw> <frame>
//       From <frame> to the end the output stays below -120 dBFS.
//   audio_check steps <out.raw> <from> <to> loops|silence <loop file>...
//       The loops restart somewhere in frames <from>..<to>, after which the output is the loops
//       summed from their beginning (loops) or nothing (silence). No step from one sample to
//       the next of the output around the restart, nor anywhere in <from>..<to>, is larger
//       than the largest step inside the summed loops (the step of their wrap from end to
//       beginning is shown, not counted).
//   audio_check mix-from <out.raw> <earliest frame> <latest frame> <sounds dir> <pad>...
//       The output is digital silence until the listed pads' loops start together at some
//       frame between <earliest> and <latest>, and from there on (past the restart's first
//       50 ms) it is their sum, sample for sample, with every other loop silent, wherever the
//       master limiter is not at work (100 ms on from where the sum passes its threshold).
//       Prints the frame where the loops start ("restart at frame N").
//   audio_check fit <out.raw> <restart frame> <from frame> <frames> <sounds dir>
//       With all 31 loops running in step from <restart frame>, finds by least squares the
//       gain at which each is heard over <frames> frames from <from frame>, and prints them and
//       the pads heard ("heard: 3 7 12").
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

#include "platform/shared/audio/Mixer.h"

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

// The first frame in `compared` frames from `start` where the output is not the rising loop,
// or `compared` when there is none.
long firstDifference(const std::vector<float>& out, const std::vector<float>& loop, long start,
                     long compared) {
  const long loopFrames = static_cast<long>(loop.size() / 2);
  for (long k = 0; k < compared; ++k) {
    const float gain = std::min(1.0f, static_cast<float>(k + 1) / pads::Mixer::kFadeFrames);
    for (int c = 0; c < 2; ++c) {
      const float heard = out[static_cast<size_t>((start + k) * 2 + c)];
      const float loopSample = loop[static_cast<size_t>((k % loopFrames) * 2 + c)] * gain;
      if (std::fabs(heard - loopSample) > kSameSample) return k;
    }
  }
  return compared;
}

int loopFrom(const std::vector<float>& out, const std::vector<float>& loop, long earliest,
             long latest, long frames) {
  const long outFrames = static_cast<long>(out.size() / 2);
  const long loopFrames = static_cast<long>(loop.size() / 2);
  const long onset = firstLoud(out, 0);
  const long loopOnset = firstLoud(loop, 0);
  std::printf("output: %ld frames, first sound at frame %ld\n", outFrames, onset);
  if (onset < 0 || loopOnset < 0) return 1;
  // Where the loop's frame 0 falls in the output: the rise may hide its first loud frames.
  long start = onset - loopOnset;
  for (long s = std::max(0L, start - pads::Mixer::kFadeFrames); s < start; ++s) {
    if (firstDifference(out, loop, s, std::min(outFrames - s, 4L * pads::Mixer::kFadeFrames)) ==
        std::min(outFrames - s, 4L * pads::Mixer::kFadeFrames)) {
      start = s;
      break;
    }
  }
  if (start < earliest || start > latest) {
    std::printf("the loop starts at frame %ld, outside %ld..%ld\n", start, earliest, latest);
    return 1;
  }
  const long compared = std::min(outFrames - start, frames > 0 ? frames : 2 * loopFrames);
  if (compared < std::min(frames > 0 ? frames : loopFrames / 4, loopFrames / 4)) {
    std::printf("only %ld frames of the loop were written\n", compared);
    return 1;
  }
  const long k = firstDifference(out, loop, start, compared);
  if (k < compared) {
    for (int c = 0; c < 2; ++c)
      std::printf("loop frame %ld channel %d: heard %g, the loop has %g\n", k, c,
                  out[static_cast<size_t>((start + k) * 2 + c)],
                  loop[static_cast<size_t>((k % loopFrames) * 2 + c)]);
    return 1;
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

struct Step {
  float size = 0;
  long frame = 0;
};

// The largest step between neighbouring frames of `s` (either channel) from frame `from` up to
// frame `to`, and the last frame taken as followed by the first when `wraps`.
Step largestStep(const std::vector<float>& s, long from, long to, bool wraps) {
  const long frames = static_cast<long>(s.size() / 2);
  Step largest;
  for (long i = std::max(from, 0L); i < std::min(to, frames); ++i) {
    const long next = i + 1 < frames ? i + 1 : (wraps ? 0 : -1);
    if (next < 0 || (!wraps && next >= std::min(to, frames))) break;
    for (int c = 0; c < 2; ++c) {
      const float step =
          std::fabs(s[static_cast<size_t>(next * 2 + c)] - s[static_cast<size_t>(i * 2 + c)]);
      if (step > largest.size) largest = {step, i};
    }
  }
  return largest;
}

// Where in frames from..to of the output the loops (summed in `sum`) restart: the frame from
// which the output, past the crossfade, is closest to the sum from its beginning.
long restartFrame(const std::vector<float>& out, const std::vector<float>& sum, long from, long to,
                  double& meanError) {
  constexpr long kCompared = 2048;
  const long fade = pads::Mixer::kFadeFrames;
  const long outFrames = static_cast<long>(out.size() / 2);
  long best = -1;
  double bestError = 1e30;
  for (long r = std::max(from, 0L); r < std::min(to, outFrames - fade - kCompared); ++r) {
    double error = 0;
    for (long k = fade; k < fade + kCompared && error < bestError; ++k)
      for (int c = 0; c < 2; ++c)
        error += std::fabs(out[static_cast<size_t>((r + k) * 2 + c)] -
                           sum[static_cast<size_t>(k * 2 + c)]);
    if (error < bestError) {
      bestError = error;
      best = r;
    }
  }
  meanError = bestError / (2 * kCompared);
  return best;
}

// Where the output falls silent in frames from..to: the first frame of the fade before it.
long fadeFrame(const std::vector<float>& out, long from, long to) {
  long lastLoud = -1;
  for (long i = from; i < std::min(to, static_cast<long>(out.size() / 2)); ++i)
    if (std::fabs(out[static_cast<size_t>(i * 2)]) > kQuiet ||
        std::fabs(out[static_cast<size_t>(i * 2 + 1)]) > kQuiet)
      lastLoud = i;
  return lastLoud < 0 ? -1 : lastLoud + 1 - pads::Mixer::kFadeFrames;
}

int steps(const std::vector<float>& out, long from, long to, const std::string& after,
          char** loopPaths, int loopCount) {
  std::vector<float> sum;
  for (int i = 0; i < loopCount; ++i) {
    const std::vector<float> loop = readSound(loopPaths[i]);
    if (sum.empty()) sum.resize(loop.size());
    if (loop.size() != sum.size()) {
      std::fprintf(stderr, "%s is not as long as the other loops\n", loopPaths[i]);
      return 2;
    }
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += loop[k];
  }
  if (after != "loops" && after != "silence") return 2;
  double meanError = 0;
  const long restart =
      after == "loops" ? restartFrame(out, sum, from, to, meanError) : fadeFrame(out, from, to);
  if (restart < 0) {
    std::printf("no restart found in frames %ld..%ld\n", from, to);
    return 1;
  }
  const long fade = pads::Mixer::kFadeFrames;
  const Step atRestart = largestStep(out, restart - fade, restart + 2 * fade, false);
  const Step heard = largestStep(out, from, to, false);
  const Step own = largestStep(sum, 0, static_cast<long>(sum.size() / 2), false);
  const Step wrap = largestStep(sum, static_cast<long>(sum.size() / 2) - 1,
                                static_cast<long>(sum.size() / 2), true);
  std::printf(
      "restart at frame %ld (then %s, mean difference %.1e): largest step around it %.4f, in "
      "frames %ld..%ld %.4f; the loops' own largest step %.4f (their wrap from end to "
      "beginning: %.4f)\n",
      restart, after.c_str(), meanError, atRestart.size, from, to, heard.size, own.size, wrap.size);
  return atRestart.size <= own.size && heard.size <= own.size ? 0 : 1;
}

std::vector<float> readLoop(const std::string& dir, int pad) {
  return readSound((dir + "/b" + std::to_string(pad) + ".flac").c_str());
}

// What the loops give together at output frame `frame` and channel `c` when they all started
// at `restart`: each loop's own sample at the same position, times its gain.
float loopSum(const std::vector<std::vector<float>>& loops, long restart, long frame, int c) {
  float sum = 0;
  for (const std::vector<float>& loop : loops) {
    const long length = static_cast<long>(loop.size() / 2);
    sum += loop[static_cast<size_t>(((frame - restart) % length) * 2 + c)];
  }
  return sum;
}

int mixFrom(const std::vector<float>& out, long earliest, long latest, const std::string& dir,
            const std::vector<int>& pads) {
  constexpr long kSettle = 2400;  // the restart's own fades
  std::vector<std::vector<float>> loops;
  long loopOnset = -1;
  for (int pad : pads) {
    loops.push_back(readLoop(dir, pad));
    const long onset = firstLoud(loops.back(), 0);
    if (onset >= 0 && (loopOnset < 0 || onset < loopOnset)) loopOnset = onset;
  }
  const long outFrames = static_cast<long>(out.size() / 2);
  const long onset = firstLoud(out, 0);
  if (onset < 0 || loopOnset < 0) {
    std::printf("no sound in the output\n");
    return 1;
  }
  const long restart = onset - loopOnset;
  std::printf("restart at frame %ld; output of %ld frames\n", restart, outFrames);
  if (restart < earliest || restart > latest) {
    std::printf("the loops start outside %ld..%ld\n", earliest, latest);
    return 1;
  }
  if (outFrames - restart < kSettle + 24000) {
    std::printf("only %ld frames after the restart\n", outFrames - restart);
    return 1;
  }
  // Where the sum passes the limiter's threshold the limiter is at work and the output is the
  // sum turned down; 100 ms later it is back to unity. Everywhere else, sample for sample.
  constexpr float kThreshold = 0.891f;
  constexpr long kLimiterBack = 4800;
  long lastOver = -kLimiterBack - 1, compared = 0;
  float loudest = 0;
  for (long f = restart; f < outFrames; ++f) {
    const float sums[2] = {loopSum(loops, restart, f, 0), loopSum(loops, restart, f, 1)};
    loudest = std::max({loudest, std::fabs(sums[0]), std::fabs(sums[1])});
    if (std::fabs(sums[0]) > kThreshold || std::fabs(sums[1]) > kThreshold) lastOver = f;
    if (f < restart + kSettle || f - lastOver <= kLimiterBack) continue;
    ++compared;
    for (int c = 0; c < 2; ++c) {
      const float heard = out[static_cast<size_t>(f * 2 + c)];
      if (std::fabs(heard - sums[c]) > kSameSample) {
        std::printf("frame %ld channel %d: heard %g, the loops sum to %g\n", f, c, heard, sums[c]);
        return 1;
      }
    }
  }
  std::printf("the sum of %zu loops (peak %g), %ld frames identical where the limiter rests\n",
              pads.size(), loudest, compared);
  if (compared < 24000) {
    std::printf("too few frames compared\n");
    return 1;
  }
  return 0;
}

// Solves the symmetric positive system a x = b in place (Gaussian elimination with pivoting).
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r][col] / a[col][col];
      for (size_t k = col; k < n; ++k) a[r][k] -= f * a[col][k];
      b[r] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  for (size_t r = n; r-- > 0;) {
    double v = b[r];
    for (size_t k = r + 1; k < n; ++k) v -= a[r][k] * x[k];
    x[r] = v / a[r][r];
  }
  return x;
}

int fit(const std::vector<float>& out, long restart, long from, long frames,
        const std::string& dir) {
  constexpr int kPads = 31;
  constexpr double kHeard = 0.25;
  if ((from + frames) * 2 > static_cast<long>(out.size())) {
    std::printf("the output ends before frame %ld\n", from + frames);
    return 1;
  }
  std::vector<std::vector<float>> loops;
  for (int pad = 1; pad <= kPads; ++pad) loops.push_back(readLoop(dir, pad));
  std::vector<std::vector<double>> gram(kPads, std::vector<double>(kPads, 0));
  std::vector<double> projection(kPads, 0);
  std::vector<double> at(kPads);
  for (long f = from; f < from + frames; ++f)
    for (int c = 0; c < 2; ++c) {
      for (int p = 0; p < kPads; ++p) {
        const std::vector<float>& loop = loops[static_cast<size_t>(p)];
        const long length = static_cast<long>(loop.size() / 2);
        at[static_cast<size_t>(p)] = loop[static_cast<size_t>(((f - restart) % length) * 2 + c)];
      }
      const double heard = out[static_cast<size_t>(f * 2 + c)];
      for (size_t p = 0; p < kPads; ++p) {
        projection[p] += at[p] * heard;
        for (size_t q = 0; q < kPads; ++q) gram[p][q] += at[p] * at[q];
      }
    }
  // A loop silent over the window would make the system singular: a tiny ridge keeps it 0.
  double trace = 0;
  for (size_t p = 0; p < kPads; ++p) trace += gram[p][p];
  for (size_t p = 0; p < kPads; ++p) gram[p][p] += 1e-9 * trace / kPads;
  const std::vector<double> gain = solve(gram, projection);
  std::printf("gains:");
  for (size_t p = 0; p < kPads; ++p) std::printf(" %zu:%.3f", p + 1, gain[p]);
  std::printf("\nheard:");
  for (size_t p = 0; p < kPads; ++p)
    if (gain[p] > kHeard) std::printf(" %zu", p + 1);
  std::printf("\n");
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
  if (mode == "steps" && argc >= 7)
    return steps(readRaw(argv[2]), std::atol(argv[3]), std::atol(argv[4]), argv[5], argv + 6,
                 argc - 6);
  if (mode == "mix-from" && argc >= 7) {
    std::vector<int> pads;
    for (int k = 6; k < argc; ++k) pads.push_back(std::atoi(argv[k]));
    return mixFrom(readRaw(argv[2]), std::atol(argv[3]), std::atol(argv[4]), argv[5], pads);
  }
  if (mode == "fit" && argc == 7)
    return fit(readRaw(argv[2]), std::atol(argv[3]), std::atol(argv[4]), std::atol(argv[5]),
               argv[6]);
  if (mode == "same-rhythm" && argc == 8)
    return sameRhythm(readRaw(argv[2]), readClock(argv[3]), std::atol(argv[4]), std::atol(argv[5]),
                      std::atoi(argv[6]), std::atof(argv[7]));
  std::fprintf(stderr, "usage: see the comment at the top of audio_check.cpp\n");
  return 2;
}
