#pragma once

#include <cstdint>

namespace pads {

// Tells, from the frames an output device's callback has rendered set against the moments
// the device asked for them, when the device ran dry. While all is well the callback renders
// as fast as the device plays, a buffer or so ahead; each time the device runs out it waits
// for the callback, and the frames rendered fall behind the clock by as long as it waited, for
// good. So the deficit (frames the clock says are due, less frames rendered, at each callback)
// is watched as a floor: its lowest value over each tenth of a second, against the lowest seen
// before. A floor that rises by more than a few dozen frames (under a millisecond) is a dry
// spell, however short; a floor rises by nothing at all while the device keeps up.
//
// What does not count as running dry: a late callback that the buffer covered (the callbacks
// after it caught up within the tenth); a device clock slower than the steady clock (up to
// 1000 ppm), as the floor may rise that fast; and a device that asks for nothing for a tenth
// of a second or more (a stream starting, a server that pauses its sink), after which the
// watch starts over. Each start leaves out the device's first second.
// App thread; a few arithmetic operations a call.
class UnderrunWatch {
 public:
  // Frames by which the floor may rise before it counts as a dry spell: the steady clock's
  // and the callback's own jitter.
  static constexpr double kSlackFrames = 32;

  // A new device, from no frames rendered.
  void restart();
  // By `takenMs` the device's callback had rendered `frames` in all; `nowMs` is the present.
  // True when the device fell behind since it was last told so, or since the watch started.
  bool ranDry(double nowMs, int64_t frames, double takenMs);

 private:
  void startOver();

  int64_t lastFrames_ = 0;
  double lastFramesMs_ = -1;  // when the frames last moved; below 0 before any call
  bool settling_ = false;     // frames move, and the first second is being left out
  double settledMs_ = 0;
  bool measuring_ = false;  // settled: the origin and the window are set
  double originMs_ = 0;
  int64_t originFrames_ = 0;
  double windowStartMs_ = 0;
  double windowLow_ = 0;
  bool hasFloor_ = false;
  double floor_ = 0;
  double floorMs_ = 0;
};

}  // namespace pads
