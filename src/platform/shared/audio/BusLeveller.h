#pragma once

#include <cstdint>

namespace pads {

// The master bus's leveller, before the limiter: holds a loud mix (the eight drum pads
// together) at one steady gain, where the limiter alone would pull it down on every beat and
// let it up between the beats. It watches the mix's peak over the last four to eight seconds
// (two windows of kWindowMs: longer than a two-bar loop, so a groove's loudest hits keep it
// held) and brings that peak down to kTarget, by at most kMostReductionDb; the limiter after
// it takes the tips above its threshold, a dB or so. Its gain falls within milliseconds when a
// loud mix comes in (the limiter takes the first of it) and rises back by kRiseDbPerSecond once
// the loud peaks have left both windows, so it moves neither within a beat nor between beats.
//
// A mix whose peaks stay within kTarget while the gain is 1 passes bit for bit, a block at a
// time. Samples beyond kFault (not numbers, infinite, or a sum that 31 pads at full scale
// never reach) are faults, which the limiter takes alone: they do not move the leveller, so
// no fault leaves a quiet mix turned down. After the last peak above kTarget the gain is back
// at exactly 1 within two windows and the rise: at most 10 s.
//
// Audio thread; real-time safe; a look at each block whose peaks stay within kTarget at a gain
// of 1, a few operations per frame otherwise.
class BusLeveller {
 public:
  static constexpr float kTarget = 1.12f;  // +1 dBFS
  static constexpr double kWindowMs = 4000;
  static constexpr double kFallMs = 2;  // the time constant of a fall
  static constexpr double kRiseDbPerSecond = 6;
  static constexpr double kMostReductionDb = 12;
  static constexpr float kFault = 64;

  BusLeveller();

  // Levels `frames` interleaved stereo frames in place.
  void process(float* interleaved, int frames) noexcept;
  // The gain given to the last frame (1: none), for measuring.
  float gain() const noexcept { return gain_; }

 private:
  int windowFrames_;
  float fallPerFrame_;  // how much of the distance to a lower gain a frame closes
  float risePerFrame_;  // the factor by which a rising gain grows from one frame to the next
  float leastGain_;
  int windowLeft_;
  float windowPeak_ = 0;    // the loudest frame of the window under way
  float previousPeak_ = 0;  // and of the one before
  float gain_ = 1;
};

}  // namespace pads
