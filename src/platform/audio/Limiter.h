#pragma once

namespace pads {

// The master output's peak limiter: keeps the mix of many playbacks from clipping harshly.
//
// Stereo-linked (both sides get the same gain, so the image does not move), instant attack and
// no look-ahead (no added latency): the moment a frame's peak passes the threshold, the gain
// brings it down to the threshold; then the gain recovers smoothly over the release time. Below
// the threshold the gain is exactly 1, so the signal passes bit for bit. A final clamp keeps
// every sample within -1..1.
//
// Audio thread; real-time safe; a few operations per frame.
class Limiter {
 public:
  static constexpr float kThreshold = 0.891f;  // -1 dBFS
  static constexpr double kReleaseMs = 80;

  Limiter();

  // Limits `frames` interleaved stereo frames in place.
  void process(float* interleaved, int frames) noexcept;

 private:
  float releasePerFrame_;  // how much of the envelope is kept from one frame to the next
  float envelope_ = 0;     // the peak the gain is set against; 0 while below the threshold
};

}  // namespace pads
