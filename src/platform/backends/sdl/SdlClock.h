#pragma once

#include <chrono>
#include <cmath>

#include "platform/ports/Clock.h"
#include "platform/shared/time/SoundClock.h"

namespace pads {

// The desktop's clocks: musical time (fed by the platform from the sound device's readings),
// a monotonic one that starts at 0 when the clock is made, and the system's wall clock.
// Reading costs a system call's worth of time. App thread, but for preciseMs(), which the
// sound device's thread may call too (it reads only what never changes after construction).
class SdlClock : public Clock {
 public:
  int64_t musicMs() const override { return static_cast<int64_t>(std::floor(preciseMusicMs())); }
  int64_t steadyMs() const override { return static_cast<int64_t>(preciseMs()); }
  int64_t wallMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // The monotonic time with its fraction, for pacing frames and waits.
  double preciseMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_)
        .count();
  }
  // Musical time with its fraction, for waiting for timers.
  double preciseMusicMs() const { return sound_.at(preciseMs()); }
  // What musical time follows.
  SoundClock& sound() { return sound_; }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  SoundClock sound_;
};

}  // namespace pads
