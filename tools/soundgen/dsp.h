// Sample-level building blocks: timing, buffers, noise, oscillators, filters, envelopes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 48000;
// 128 BPM: a beat is exactly 22,500 frames and a bar 1.875 s, so the song maker's 15, 30 and
// 60 s are 8, 16 and 32 whole bars and everything it switches lands on a bar line.
inline constexpr int kBeatsPerMinute = 128;
inline constexpr int kBeatFrames = kSampleRate * 60 / kBeatsPerMinute;
static_assert(kSampleRate * 60 % kBeatsPerMinute == 0, "a beat must be whole frames");
inline constexpr int kLoopBeats = 8;  // two bars of 4/4
inline constexpr int kLoopFrames = kBeatFrames * kLoopBeats;
inline constexpr double kDt = 1.0 / kSampleRate;
inline constexpr double kTwoPi = 2 * std::numbers::pi;

inline int frames(double seconds) {
  return int(std::lround(seconds * kSampleRate));
}
inline double beatsToSeconds(double beats) {
  return beats * kBeatFrames * kDt;
}
inline double cents(double c) {
  return std::exp(c * (std::numbers::ln2 / 1200));
}

using Mono = std::vector<float>;

struct Stereo {
  explicit Stereo(std::size_t frames = 0) : l(frames), r(frames) {}
  std::size_t frames() const { return l.size(); }
  std::vector<float> l, r;
};

// Runs `step(t, left, right)` over a loop as if it repeated forever: a first pass only fills
// the processor's state with the end of the loop, so delay lines, reverb tails and filter
// memory carry across the seam instead of starting from silence.
template <class Step>
void processLooped(Stereo& s, Step&& step) {
  const int n = int(s.frames());
  for (int t = 0; t < n; ++t) {
    float l = s.l[t], r = s.r[t];
    step(t, l, r);
  }
  for (int t = 0; t < n; ++t) step(t, s.l[t], s.r[t]);
}

// xorshift64*, seeded through splitmix64. Our own, so the pack never changes with the
// standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = (z ^ (z >> 31)) | 1;
  }
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return double(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  float bipolar() { return float(2 * uniform() - 1); }           // [-1, 1)

 private:
  std::uint64_t state_;
};

// Polynomial correction around a waveform step; cancels most of the aliasing a naive
// sawtooth or pulse would fold back.
inline double polyBlep(double phase, double inc) {
  if (phase < inc) {
    const double x = phase / inc;
    return x + x - x * x - 1;
  }
  if (phase > 1 - inc) {
    const double x = (phase - 1) / inc;
    return x * x + x + x + 1;
  }
  return 0;
}

inline double sawAt(double phase, double inc) {
  return 2 * phase - 1 - polyBlep(phase, inc);
}

class Saw {
 public:
  explicit Saw(double phase = 0) : phase_(phase) {}
  float next(double hz) {
    const double inc = hz * kDt;
    const double v = sawAt(phase_, inc);
    phase_ += inc;
    if (phase_ >= 1) phase_ -= 1;
    return float(v);
  }

 private:
  double phase_;
};

// Band-limited pulse without DC at any width.
class Pulse {
 public:
  float next(double hz, double width) {
    const double inc = hz * kDt;
    double fall = phase_ - width;
    if (fall < 0) fall += 1;
    const double v = (phase_ < width ? 1 : -1) + polyBlep(phase_, inc) - polyBlep(fall, inc);
    phase_ += inc;
    if (phase_ >= 1) phase_ -= 1;
    return float(v - (2 * width - 1));
  }

 private:
  double phase_ = 0;
};

class Sine {
 public:
  float next(double hz) {
    const double v = std::sin(kTwoPi * phase_);
    phase_ += hz * kDt;
    if (phase_ >= 1) phase_ -= 1;
    return float(v);
  }

 private:
  double phase_ = 0;
};

// Fixed-frequency sine by rotation: much cheaper than sin() for the many partials of the
// additive voices, and exact enough over a few seconds.
class Phasor {
 public:
  explicit Phasor(double hz)
      : cos_(std::cos(kTwoPi * hz * kDt)), sin_(std::sin(kTwoPi * hz * kDt)) {}
  float next() {
    const double v = y_;
    const double x = x_ * cos_ - y_ * sin_;
    y_ = x_ * sin_ + y_ * cos_;
    x_ = x;
    return float(v);
  }

 private:
  double cos_, sin_;
  double x_ = 1, y_ = 0;
};

// Trapezoidal state-variable filter; stays stable and smooth under fast cutoff sweeps.
class Svf {
 public:
  struct Out {
    float low, band, high;  // band is normalised to unity gain at the centre
  };
  Svf(double hz, double q) { tune(hz, q); }
  void tune(double hz, double q) {
    const double w = std::numbers::pi * std::clamp(hz, 10.0, 0.45 * kSampleRate) * kDt;
    const double g = std::sin(w) / std::cos(w);
    k_ = 1 / q;
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  Out process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {float(v2), float(k_ * v1), float(x - k_ * v1 - v2)};
  }
  float low(float x) { return process(x).low; }
  float band(float x) { return process(x).band; }
  float high(float x) { return process(x).high; }

 private:
  double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

class OnePole {
 public:
  explicit OnePole(double hz) : a_(1 - std::exp(-kTwoPi * hz * kDt)) {}
  float low(float x) {
    y_ += a_ * (x - y_);
    return float(y_);
  }

 private:
  double a_;
  double y_ = 0;
};

// Envelope as a function of time, since every voice is rendered in one pass with its gate
// known up front. The release lands exactly on zero, so a note never ends on a step.
struct Adsr {
  double attack, decay, sustain, release;  // seconds, seconds, level, seconds

  double length(double gate) const { return gate + release; }
  double level(double t, double gate) const {
    if (t < gate) return held(t);
    const double u = (t - gate) / release;
    if (u >= 1) return 0;
    const double f = 1 - u;
    return held(gate) * f * f * f;
  }

 private:
  double held(double t) const {
    if (t < attack) return t / attack;
    return sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
  }
};

inline double rampIn(double t, double time) {
  return t < time ? t / time : 1.0;
}
inline double fadeOut(double t, double length, double time = 0.005) {
  return std::clamp((length - t) / time, 0.0, 1.0);
}
// Percussive decay that still reaches zero by `length`.
inline double hitEnvelope(double t, double tau, double length) {
  return std::exp(-t / tau) * fadeOut(t, length);
}

struct Gains {
  float left, right;
};
// Equal-power pan, -1 hard left to +1 hard right.
inline Gains panGains(float pan) {
  const double a = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi / 4;
  return {float(std::cos(a)), float(std::sin(a))};
}

}  // namespace soundgen
