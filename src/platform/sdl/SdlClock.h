#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace pads {

// The desktop's clocks: a monotonic one that starts at 0 when the clock is made, and the
// system's wall clock. Reading costs a system call's worth of time. App thread.
class SdlClock : public Clock {
 public:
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

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace pads
