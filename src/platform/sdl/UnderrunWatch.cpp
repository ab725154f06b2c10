/*
 * Each call passes through stages: check that frames move, let the device settle, set an origin,
 * then judge the deficit window by window against a floor.
 */
#include "platform/sdl/UnderrunWatch.h"

#include <algorithm>

#include "platform/audio/Sound.h"

namespace pads {
namespace {

constexpr double kFramesPerMs = kSampleRate / 1000.0;
constexpr double kSettleMs = 1000;
constexpr double kWindowMs = 100;
// At 48000 Hz this is 0.048 frames per ms, so the floor may rise 4.8 frames per 100 ms window.
constexpr double kDriftFramesPerMs = kFramesPerMs * 1000e-6;

}  // namespace

void UnderrunWatch::restart(int bufferFrames) {
  *this = UnderrunWatch{};
  // For 480-frame callbacks at 48000 Hz: 960 + 480 = 1440 frames, or 30 ms.
  slackFrames_ = 2.0 * bufferFrames + 10 * kFramesPerMs;
}

// Keeps the last frame count and its time, so a stalled device stays recognised until its count
// changes.
void UnderrunWatch::startOver() {
  settling_ = false;
  measuring_ = false;
  hasFloor_ = false;
}

bool UnderrunWatch::ranDry(double nowMs, int64_t frames) {
  if (lastFramesMs_ < 0 || frames != lastFrames_) {
    lastFrames_ = frames;
    lastFramesMs_ = nowMs;
  } else if (nowMs - lastFramesMs_ >= kWindowMs) {
    startOver();  // the device asks for nothing: paused, or not started yet
    return false;
  }
  if (frames == 0) return false;
  if (!settling_) {
    settling_ = true;
    settledMs_ = nowMs + kSettleMs;
  }
  if (nowMs < settledMs_) return false;
  if (!measuring_) {
    measuring_ = true;
    originMs_ = nowMs;
    originFrames_ = frames;
    windowStartMs_ = nowMs;
    windowLow_ = 0;
    return false;
  }
  const double deficit =
      (nowMs - originMs_) * kFramesPerMs - static_cast<double>(frames - originFrames_);
  windowLow_ = std::min(windowLow_, deficit);
  if (nowMs - windowStartMs_ < kWindowMs) return false;
  const double low = windowLow_;
  windowStartMs_ = nowMs;
  windowLow_ = deficit;
  if (!hasFloor_) {
    hasFloor_ = true;
    floor_ = low;
    floorMs_ = nowMs;
    return false;
  }
  floor_ = std::min(low, floor_ + kDriftFramesPerMs * (nowMs - floorMs_));
  floorMs_ = nowMs;
  if (low - floor_ <= slackFrames_) return false;
  // Raising the floor to the new level reports each loss once.
  floor_ = low;
  return true;
}

}  // namespace pads
