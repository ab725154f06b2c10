#pragma once

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/ports/Clock.h"
#include "platform/shared/time/SoundClock.h"

namespace pads {

// The page's clocks: musical time (fed by the platform from the worklet's frames), the
// browser's monotonic performance clock, from 0 when the clock is made, and its wall clock.
// Main thread.
class WebClock : public Clock {
 public:
  int64_t musicMs() const override { return static_cast<int64_t>(std::floor(preciseMusicMs())); }
  int64_t steadyMs() const override { return static_cast<int64_t>(preciseMs()); }
  int64_t wallMs() const override { return static_cast<int64_t>(emscripten_date_now()); }
  // The monotonic time with its fraction.
  double preciseMs() const { return emscripten_get_now() - origin_; }
  // A moment given on the browser's performance clock, as preciseMs() reads it.
  double msAt(double performanceMs) const { return performanceMs - origin_; }
  double preciseMusicMs() const { return sound_.at(preciseMs()); }
  // What musical time follows.
  SoundClock& sound() { return sound_; }

 private:
  double origin_ = emscripten_get_now();
  SoundClock sound_;
};

}  // namespace pads
