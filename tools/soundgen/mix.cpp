#include "mix.h"

#include <array>
#include <cmath>
#include <deque>

#include "loudness.h"

namespace soundgen {

namespace {

int startFrame(double beat) {
  const long frame = std::lround(beat * kBeatFrames) % kLoopFrames;
  return int(frame < 0 ? frame + kLoopFrames : frame);
}

double loopPhase(int t, int cyclesPerLoop) {
  return kTwoPi * double(std::int64_t(t) * cyclesPerLoop % kLoopFrames) / kLoopFrames;
}

// Delay line read at a fractional position behind the write head.
class DelayLine {
 public:
  explicit DelayLine(int size) : buffer_(size) {}
  void write(float x) {
    buffer_[pos_] = x;
    pos_ = (pos_ + 1) % int(buffer_.size());
  }
  float tap(int delay) const {
    const int size = int(buffer_.size());
    return buffer_[(pos_ - delay % size + size) % size];
  }
  float tap(double delay) const {
    const int whole = int(delay);
    const float frac = float(delay - whole);
    return tap(whole) + frac * (tap(whole + 1) - tap(whole));
  }

 private:
  std::vector<float> buffer_;
  int pos_ = 0;
};

// Schroeder allpass, to smear the reverb input into a dense wash before the network.
class Allpass {
 public:
  explicit Allpass(int delay) : line_(delay + 1), delay_(delay) {}
  float process(float x) {
    const float delayed = line_.tap(delay_);
    const float v = x + 0.6f * delayed;
    line_.write(v);
    return delayed - 0.6f * v;
  }

 private:
  DelayLine line_;
  int delay_;
};

}  // namespace

void Loop::add(const Mono& sound, double beat, float gain, float pan) {
  const Gains g = panGains(pan);
  int t = startFrame(beat);
  for (float x : sound) {
    audio.l[t] += gain * g.left * x;
    audio.r[t] += gain * g.right * x;
    if (++t == kLoopFrames) t = 0;
  }
}

void Loop::add(const Stereo& sound, double beat, float gain, float pan) {
  const float gl = gain * std::min(1.0f, 1 - pan), gr = gain * std::min(1.0f, 1 + pan);
  int t = startFrame(beat);
  for (std::size_t i = 0; i < sound.frames(); ++i) {
    audio.l[t] += gl * sound.l[i];
    audio.r[t] += gr * sound.r[i];
    if (++t == kLoopFrames) t = 0;
  }
}

void Loop::mix(const Loop& bus, float gain) {
  add(bus.audio, 0, gain);
  notes.insert(notes.end(), bus.notes.begin(), bus.notes.end());
}

void pingPong(Stereo& s, double beats, float feedback, float wet, double dampHz) {
  const int delay = int(std::lround(beats * kBeatFrames));
  DelayLine left(delay + 1), right(delay + 1);
  OnePole dampLeft(dampHz), dampRight(dampHz);
  Svf lowCut(180, 0.7);
  processLooped(s, [&](int, float& l, float& r) {
    const float echoLeft = left.tap(delay), echoRight = right.tap(delay);
    left.write(lowCut.high(0.5f * (l + r)) + feedback * dampRight.low(echoRight));
    right.write(feedback * dampLeft.low(echoLeft));
    l += wet * echoLeft;
    r += wet * echoRight;
  });
}

void reverb(Stereo& s, double seconds, float wet) {
  // Mutually prime lengths, 30 to 60 ms: a medium room without audible flutter.
  constexpr std::array<int, 8> kLengths = {1447, 1601, 1867, 2053, 2251, 2399, 2617, 2879};
  std::vector<DelayLine> lines;
  std::vector<OnePole> damping;
  std::array<float, 8> gains;
  for (int i = 0; i < 8; ++i) {
    lines.emplace_back(kLengths[i] + 1);
    damping.emplace_back(6000);
    gains[i] = float(std::exp(-6.9078 * kLengths[i] / (seconds * kSampleRate)));
  }
  std::array<Allpass, 4> diffusers{Allpass(142), Allpass(107), Allpass(379), Allpass(277)};
  Svf lowCut(200, 0.7);
  constexpr float kScale = 0.35355339f;  // 1/sqrt(8): keeps the Hadamard mix lossless
  processLooped(s, [&](int, float& l, float& r) {
    float in = lowCut.high(0.5f * (l + r));
    for (Allpass& a : diffusers) in = a.process(in);
    std::array<float, 8> v;
    for (int i = 0; i < 8; ++i) v[i] = lines[i].tap(kLengths[i]);
    const float outLeft = v[0] - v[2] + v[4] - v[6];
    const float outRight = v[1] - v[3] + v[5] - v[7];
    for (int i = 0; i < 8; ++i) v[i] = damping[i].low(v[i]) * gains[i];
    for (int half = 1; half < 8; half *= 2) {
      for (int i = 0; i < 8; i += 2 * half) {
        for (int j = i; j < i + half; ++j) {
          const float a = v[j], b = v[j + half];
          v[j] = a + b;
          v[j + half] = a - b;
        }
      }
    }
    for (int i = 0; i < 8; ++i) lines[i].write(kScale * v[i] + (i % 2 ? -in : in));
    l += wet * 0.5f * outLeft;
    r += wet * 0.5f * outRight;
  });
}

void chorus(Stereo& s, double depthMs, int cyclesPerLoop, float wet) {
  const double base = 0.012 * kSampleRate, depth = depthMs * 0.001 * kSampleRate;
  DelayLine left(int(base + depth) + 2), right(int(base + depth) + 2);
  processLooped(s, [&](int t, float& l, float& r) {
    const double phase = loopPhase(t, cyclesPerLoop);
    left.write(l);
    right.write(r);
    l += wet * left.tap(base + depth * std::sin(phase));
    r += wet * right.tap(base + depth * std::cos(phase));
  });
}

void duck(Stereo& s, float depth) {
  constexpr double kAttack = 0.003 * kSampleRate;
  for (int t = 0; t < kLoopFrames; ++t) {
    const int p = t % kBeatFrames;
    const double u = double(p) / kBeatFrames;
    const double dip = rampIn(p, kAttack) * (1 - u) * (1 - u) * (1 - u);
    const float g = float(1 - depth * dip);
    s.l[t] *= g;
    s.r[t] *= g;
  }
}

void autoPan(Stereo& s, int cyclesPerLoop, float depth) {
  for (int t = 0; t < kLoopFrames; ++t) {
    const float swing = float(0.5 * depth * std::sin(loopPhase(t, cyclesPerLoop)));
    s.l[t] *= 1 - 0.5f * depth + swing;
    s.r[t] *= 1 - 0.5f * depth - swing;
  }
}

void highpass(Stereo& s, double hz) {
  Svf left(hz, 0.7071), right(hz, 0.7071);
  processLooped(s, [&](int, float& l, float& r) {
    l = left.high(l);
    r = right.high(r);
  });
}

void monoBelow(Stereo& s, double hz) {
  Svf sideCut(hz, 0.7071);
  processLooped(s, [&](int, float& l, float& r) {
    const float mid = 0.5f * (l + r), side = sideCut.high(0.5f * (l - r));
    l = mid + side;
    r = mid - side;
  });
}

float peak(const Stereo& s) {
  float p = 0;
  for (std::size_t i = 0; i < s.frames(); ++i)
    p = std::max({p, std::abs(s.l[i]), std::abs(s.r[i])});
  return p;
}

void normalise(Stereo& s, float target) {
  const float p = peak(s);
  if (p == 0) return;
  for (std::size_t i = 0; i < s.frames(); ++i) {
    s.l[i] *= target / p;
    s.r[i] *= target / p;
  }
}

void limitPeaks(Stereo& s, float ceiling) {
  const int n = int(s.frames());
  if (n == 0 || peak(s) <= ceiling) return;
  // The gain each frame needs, the least of it over the look-ahead ahead of each frame, then
  // that averaged over the look-ahead: the average at a frame takes in the need of every frame
  // up to a look-ahead later, so it never exceeds the frame's own need, and it ramps smoothly.
  const int lookAhead = frames(0.0015);
  std::vector<float> need(s.frames());
  for (int t = 0; t < n; ++t) {
    const float x = std::max(std::abs(s.l[t]), std::abs(s.r[t]));
    need[t] = x > ceiling ? ceiling / x : 1.0f;
  }
  std::vector<float> least(s.frames());
  std::deque<int> window;  // frames of rising need: the front is the window's least
  for (int i = 0; i < n + lookAhead; ++i) {
    const int t = i % n;
    while (!window.empty() && need[window.back() % n] >= need[t]) window.pop_back();
    window.push_back(i);
    if (window.front() <= i - lookAhead) window.pop_front();
    if (i >= lookAhead - 1) least[(i - lookAhead + 1) % n] = need[window.front() % n];
  }
  std::vector<float> gain(s.frames());
  double sum = 0;
  for (int i = 0; i < n + lookAhead; ++i) {
    sum += least[i % n];
    if (i >= lookAhead) sum -= least[(i - lookAhead) % n];
    if (i >= lookAhead - 1) gain[i % n] = float(sum / lookAhead);
  }
  // The release: the gain recovers no faster than the release time, never above the need.
  const float recover = float(1 - std::exp(-1.0 / (0.06 * kSampleRate)));
  float g = 1;
  for (int pass = 0; pass < 2; ++pass) {
    for (int t = 0; t < n; ++t) {
      g = std::min(gain[t], g + recover * (1 - g));
      if (pass == 1) {
        s.l[t] *= g;
        s.r[t] *= g;
      }
    }
  }
}

void master(Stereo& s, double lufs, float ceiling) {
  auto scaled = [](const Stereo& from, double decibels) {
    const float gain = float(std::pow(10.0, decibels / 20));
    Stereo out = from;
    for (std::size_t i = 0; i < out.frames(); ++i) {
      out.l[i] *= gain;
      out.r[i] *= gain;
    }
    return out;
  };
  const double now = integratedLufs(s);
  if (!std::isfinite(now)) return;
  s = scaled(s, lufs - now);
  if (peak(s) > ceiling) {
    // Limiting takes some loudness away again. What is left rises with the gain going in, so
    // the gain that gives the loudness wanted is found by halving the interval it lies in.
    double low = 0, high = 24;  // decibels more than the plain gain
    while (high - low > 0.005) {
      const double mid = 0.5 * (low + high);
      Stereo trial = scaled(s, mid);
      limitPeaks(trial, ceiling);
      (integratedLufs(trial) < lufs ? low : high) = mid;
    }
    s = scaled(s, high);
    limitPeaks(s, ceiling);
  }
  // The limiter's gain riding an uneven waveform leaves a trace of DC: take it out, and the
  // last fraction of a decibel that doing so may add to a peak.
  for (std::vector<float>* channel : {&s.l, &s.r}) {
    double sum = 0;
    for (float x : *channel) sum += x;
    const float mean = float(sum / double(channel->size()));
    for (float& x : *channel) x -= mean;
  }
  if (peak(s) > ceiling) normalise(s, ceiling);
}

}  // namespace soundgen
