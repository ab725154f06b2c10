#pragma once

namespace pads {

// The master output's peak limiter: keeps the mix of many playbacks from clipping harshly,
// with no added latency.
//
// Stereo-linked (both sides get the same gain, so the image does not move). The gain follows
// the frames' peak through an envelope that rises with a time constant of kAttackMs (so the
// gain changes smoothly and the waveform keeps its shape instead of sitting flat at a ceiling)
// and, after holding for kHoldMs, falls back over the release time; while the envelope is above
// the threshold the gain brings it down to the threshold. What the envelope's rise lets through
// above the threshold goes through a soft knee that bends it smoothly toward full scale (slope 1
// at the threshold, falling as it approaches full scale, which it never reaches), so peaks stay
// round and every sample stays within -1..1. Below the threshold the gain is exactly 1 and the
// knee does nothing, so a quiet signal passes bit for bit.
//
// Whatever the input, the output is finite and within -1..1, and nothing sticks: a NaN sample
// counts as silence and an infinite one as the largest float, so the envelope always stays
// finite. A release falls at the rate of the release time (a time constant of kReleaseMs), but
// from a peak so high that this rate would still be above the threshold after kReleaseMs it
// falls faster (working that rate out costs a logarithm and an exponential when a hold ends),
// so kHoldMs + kReleaseMs after the last frame above the threshold the gain is back at exactly
// 1, however loud that frame was.
//
// Audio thread; real-time safe; a few operations per frame, and once settled after the last
// sound, a look at each silent block.
class Limiter {
 public:
  static constexpr float kThreshold = 0.891f;  // -1 dBFS
  static constexpr double kAttackMs = 0.25;
  static constexpr double kHoldMs = 10;
  static constexpr double kReleaseMs = 80;

  Limiter();

  // Limits `frames` interleaved stereo frames in place.
  void process(float* interleaved, int frames) noexcept;
  // The gain given to the last frame (1: none), for measuring.
  float gain() const noexcept { return envelope_ > kThreshold ? kThreshold / envelope_ : 1.0f; }
  // Settled after the last sound (no envelope, no hold): a silent block then costs one look.
  bool settled() const noexcept { return envelope_ == 0 && holdLeft_ == 0; }

 private:
  // Frames looked at together: a stretch that stays below a held envelope only counts the hold
  // down, and one that stays within the threshold needs neither finite() nor the knee.
  static constexpr int kStretchFrames = 16;

  // How much of the envelope the release from `envelope` keeps from one frame to the next.
  float releaseFrom(float envelope) const noexcept;
  template <bool kQuiet>
  void processStretch(float* interleaved, int frames) noexcept;

  int holdFrames_;  // how long the envelope holds a peak before it falls
  int holdLeft_ = 0;
  float attackPerFrame_;   // how much of the distance to a higher peak the envelope closes
  double releaseFrames_;   // kReleaseMs in frames
  float releasePerFrame_;  // how much of the envelope a release keeps from one frame to the next
  float release_;          // the same for the release under way: releaseFrom() its start
  float envelope_ = 0;     // the peak the gain is set against
};

}  // namespace pads
