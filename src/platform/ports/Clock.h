#pragma once

#include <cstdint>

namespace pads {

// The program's sense of time. Every reading is in milliseconds.
// App thread only.
class Clock {
 public:
  virtual ~Clock() = default;
  // Musical time, for timers and frames: it follows the frames the sound device takes while
  // one plays, and the steady clock while none does (SoundClock). Monotonic; its origin is
  // arbitrary.
  virtual int64_t musicMs() const = 0;
  // The system's monotonic time, for the player's own rhythm (the time between two keys);
  // its origin is arbitrary.
  virtual int64_t steadyMs() const = 0;
  // Wall-clock time, milliseconds since the Unix epoch.
  virtual int64_t wallMs() const = 0;
};

}  // namespace pads
