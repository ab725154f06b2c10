#include "platform/shared/time/SoundClock.h"

#include <algorithm>
#include <cmath>

namespace pads {
namespace {

constexpr double kFramesPerMs = 48000 / 1000.0;  // the program plays at 48 kHz
// How fast a distance from the device's frames closes: a distance of d ms changes the rate by
// d / kCatchUpMs, up to 1%, so the clock trails a device 1,000 ppm away by 1 ms.
constexpr double kCatchUpMs = 1000;
constexpr double kMaxRateChange = 0.01;
// The device's own pace, learnt from what distance remains: within a minute or so, the clock
// keeps the pace of a device up to 2,000 ppm apart from the steady clock with no distance at
// all.
constexpr double kPaceMs = 10000;
constexpr double kMaxPace = 0.002;
// A clock ahead of the device by more than this has seen the device stop for a while (it ran
// dry): the loops stood still that long, and the clock slows down hard until it is this close,
// closing the rest within a tenth of a second. Slowing down never brings timers on in a burst.
constexpr double kDryMs = 10;
constexpr double kDryCatchUpMs = 100;

}  // namespace

double SoundClock::at(double nowMs) const {
  return line(std::max(nowMs, anchorSteadyMs_));
}

double SoundClock::line(double steadyMs) const {
  return anchorMusicMs_ + rate_ * (steadyMs - anchorSteadyMs_);
}

void SoundClock::reanchor(double nowMs, double rate) {
  anchorMusicMs_ = at(nowMs);
  anchorSteadyMs_ = std::max(anchorSteadyMs_, nowMs);
  rate_ = rate;
}

void SoundClock::standIn(double nowMs) {
  hasDevice_ = false;
  if (following_) reanchor(nowMs, 1);
  following_ = false;
}

void SoundClock::follow(double nowMs, uint64_t device, int64_t frames, double takenMs) {
  if (!hasDevice_ || device != device_ || frames < frames_) {
    standIn(nowMs);
    hasDevice_ = true;
    device_ = device;
    pace_ = 0;
    frames_ = frames;
    movedMs_ = nowMs;
    return;  // the first frames of a device count from its next reading
  }
  if (frames == frames_) {
    if (following_ && nowMs - movedMs_ >= kStallMs) {
      reanchor(nowMs, 1);
      following_ = false;
    }
    return;
  }
  frames_ = frames;
  const double readMs = movedMs_;
  movedMs_ = nowMs;
  const double deviceMs = static_cast<double>(frames) / kFramesPerMs;
  if (!following_) {
    // The hand-over: the device's frames lead from where the clock stands.
    following_ = true;
    reanchor(nowMs, 1 + pace_);
    originMusicMs_ = line(takenMs) - deviceMs;
    return;
  }
  // How far the clock was from the device when it took those frames.
  const double distance = originMusicMs_ + deviceMs - line(takenMs);
  if (std::abs(distance) < kDryMs)
    pace_ = std::clamp(pace_ + distance / kCatchUpMs * (nowMs - readMs) / kPaceMs, -kMaxPace,
                       kMaxPace);
  double rate = 1 + pace_ + std::clamp(distance / kCatchUpMs, -kMaxRateChange, kMaxRateChange);
  if (distance < -kDryMs) rate = std::max(0.0, rate + (distance + kDryMs) / kDryCatchUpMs);
  reanchor(nowMs, rate);
}

}  // namespace pads
