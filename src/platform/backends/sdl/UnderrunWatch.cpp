/*
 * Turns frame counts and callback times into a deficit, takes its lowest value per window, and
 * reports when that low rises past a slowly climbing floor. The flags carry a device through
 * settling, measuring and having a floor; a stall sends it back to settling.
 */
#include "platform/backends/sdl/UnderrunWatch.h"

#include <algorithm>

#include "platform/shared/audio/Sound.h"

namespace pads {
namespace {

constexpr double kFramesPerMs = kSampleRate / 1000.0;
constexpr double kSettleMs = 1000;
constexpr double kWindowMs = 100;
// At 48 kHz this is 0.048 frames a millisecond, or 4.8 over a 100 ms window.
constexpr double kDriftFramesPerMs = kFramesPerMs * 1000e-6;

}  // namespace

void UnderrunWatch::restart() {
  *this = UnderrunWatch{};
}

void UnderrunWatch::startOver() {
  settling_ = false;
  measuring_ = false;
  hasFloor_ = false;
}

bool UnderrunWatch::ranDry(double nowMs, int64_t frames, double takenMs) {
  const bool moved = lastFramesMs_ < 0 || frames != lastFrames_;
  if (moved) {
    lastFrames_ = frames;
    lastFramesMs_ = nowMs;
  } else if (nowMs - lastFramesMs_ >= kWindowMs) {
    startOver();  // the device asks for nothing: paused, or not started yet
    return false;
  }
  if (frames == 0 || !moved) return false;  // no callback since the last call
  if (!settling_) {
    settling_ = true;
    settledMs_ = takenMs + kSettleMs;
  }
  if (takenMs < settledMs_) return false;
  if (!measuring_) {
    measuring_ = true;
    originMs_ = takenMs;
    originFrames_ = frames;
    windowStartMs_ = takenMs;
    windowLow_ = 0;
    return false;
  }
  // 100 ms past the origin 4800 frames are due; with 4320 rendered the deficit is 480.
  const double deficit =
      (takenMs - originMs_) * kFramesPerMs - static_cast<double>(frames - originFrames_);
  windowLow_ = std::min(windowLow_, deficit);
  if (takenMs - windowStartMs_ < kWindowMs) return false;
  const double low = windowLow_;
  windowStartMs_ = takenMs;
  windowLow_ = deficit;
  if (!hasFloor_) {
    hasFloor_ = true;
    floor_ = low;
    floorMs_ = takenMs;
    return false;
  }
  floor_ = std::min(low, floor_ + kDriftFramesPerMs * (takenMs - floorMs_));
  floorMs_ = takenMs;
  if (low - floor_ <= kSlackFrames) return false;
  // Moving the floor up to the new level makes one loss count once.
  floor_ = low;
  return true;
}

}  // namespace pads
