#pragma once

#include <cstdint>

namespace pads {

// The program's sense of time. Both readings are in milliseconds.
// App thread only.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time for timers and frames; its origin is arbitrary.
  virtual int64_t steadyMs() const = 0;
  // Wall-clock time, milliseconds since the Unix epoch.
  virtual int64_t wallMs() const = 0;
};

}  // namespace pads
