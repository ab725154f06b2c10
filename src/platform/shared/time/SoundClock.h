#pragma once

#include <cstdint>

namespace pads {

// Musical time: the time the loops keep, for timers and frames. While a sound device takes
// frames, it follows the frames taken (the mixer's position, so the song maker's bars are the
// loops' bars even where the device's clock runs apart from the system's), smoothed onto the
// steady clock between readings; while none does (no device, a device lost or stalled) the
// steady clock stands in. It never goes back and never jumps: at each hand-over it goes on
// from where it stands, and it closes the distance to the device's frames by running at most
// 1% faster than the device, so no burst of timers comes due at once (where the device ran dry and the loops
// stood still for a moment, it slows down as much as it takes).
//
// Times are in milliseconds; readings must come in steady-time order. App thread; a few
// arithmetic operations a call.
class SoundClock {
 public:
  // Frames not moving for this long mean a device that takes none (not started, paused or
  // stalled): the steady clock stands in until they move again. Shorter pauses (a device
  // opening, a dry spell) are the loops standing still, and the clock holds back with them.
  // Longer than the longest buffer a device is given (8192 frames, 171 ms).
  static constexpr double kStallMs = 1000;

  // A reading of device `device` (a number that changes whenever another device, or the same
  // one opened again, counts from 0): by steady time `takenMs` it had taken `frames` frames in
  // all. `nowMs` is the present, at or after `takenMs`.
  void follow(double nowMs, uint64_t device, int64_t frames, double takenMs);
  // No device takes frames from `nowMs` on.
  void standIn(double nowMs);

  // The musical time at steady time `nowMs`, at or after the last reading's.
  double at(double nowMs) const;
  // Whether a device's frames lead it (false while the steady clock stands in).
  bool following() const { return following_; }

 private:
  // The clock's present course, extended before its last change too.
  double line(double steadyMs) const;
  // Goes on from the musical time at `nowMs` at `rate` musical milliseconds per steady one.
  void reanchor(double nowMs, double rate);

  double anchorSteadyMs_ = 0;
  double anchorMusicMs_ = 0;
  double rate_ = 1;
  bool following_ = false;
  bool hasDevice_ = false;
  uint64_t device_ = 0;
  int64_t frames_ = 0;
  double movedMs_ = 0;       // steady time the device's frames last moved
  double originMusicMs_ = 0;  // the musical time of the device's frame 0
  double pace_ = 0;           // how much faster than the steady clock the device runs
};

}  // namespace pads
