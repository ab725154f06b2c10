#pragma once

#include <cmath>

#include "platform/ports/Clock.h"
#include "platform/shared/time/SoundClock.h"

namespace pads {

// A clock that stands still until the test advances it. Musical time is the steady time until
// a test feeds sound() a device's readings.
class HeadlessClock : public Clock {
 public:
  // Wall-clock reading at virtual time 0, before any stepWall(): 2026-01-01T00:00:00Z.
  static constexpr int64_t kWallAtZeroMs = 1767225600000;

  int64_t musicMs() const override {
    return static_cast<int64_t>(std::floor(sound_.at(static_cast<double>(nowMs_))));
  }
  int64_t steadyMs() const override { return nowMs_; }
  int64_t wallMs() const override { return kWallAtZeroMs + wallStepMs_ + nowMs_; }
  void advance(int64_t ms) { nowMs_ += ms; }
  // Sets the wall clock on by `ms` (back, when negative), as setting the system's time does;
  // the steady clock does not move.
  void stepWall(int64_t ms) { wallStepMs_ += ms; }
  // What musical time follows: a test's stand-in for a sound device reads into it.
  SoundClock& sound() { return sound_; }

 private:
  int64_t nowMs_ = 0;
  int64_t wallStepMs_ = 0;
  SoundClock sound_;
};

}  // namespace pads
