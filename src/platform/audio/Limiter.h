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
// Audio thread; real-time safe; a few operations per frame.
class Limiter {
 public:
  static constexpr float kThreshold = 0.891f;  // -1 dBFS
  static constexpr double kAttackMs = 0.25;
  static constexpr double kHoldMs = 10;
  static constexpr double kReleaseMs = 80;

  Limiter();

  // Limits `frames` interleaved stereo frames in place.
  void process(float* interleaved, int frames) noexcept;

 private:
  int holdFrames_;  // how long the envelope holds a peak before it falls
  int holdLeft_ = 0;
  float attackPerFrame_;   // how much of the distance to a higher peak the envelope closes
  float releasePerFrame_;  // how much of the envelope is kept from one frame to the next
  float envelope_ = 0;     // the peak the gain is set against
};

}  // namespace pads
