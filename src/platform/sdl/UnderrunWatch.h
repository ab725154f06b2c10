#pragma once

#include <cstdint>

namespace pads {

// Tells, from the frames an output device's callback has rendered set against the steady
// clock, when the device ran dry. While all is well the callback renders as fast as the device
// plays, a buffer or so ahead; each time the device runs out it waits for the callback, and
// the frames rendered fall behind the clock by as long as it waited, for good. So the deficit
// (frames the clock says are due, less frames rendered) is watched as a floor: its lowest
// value over each tenth of a second, against the lowest seen before.
//
// What does not count as running dry: a late callback that the buffer covered (caught up
// within the tenth); a device clock slower than the steady clock (up to 1000 ppm), as the
// floor may rise that fast; and a device that asks for nothing for a tenth of a second or
// more (a stream starting, a server that pauses its sink), after which the watch starts over.
// Each start leaves out the device's first second.
// App thread; a few arithmetic operations a call.
class UnderrunWatch {
 public:
  // A new device, calling back for `bufferFrames` at a time, from no frames rendered.
  void restart(int bufferFrames);
  // The device's callback has rendered `frames` in all by `nowMs`. True when the device fell
  // behind by more than the slack of its buffer (two callbacks and 10 ms) since it was last
  // told so, or since the watch started.
  bool ranDry(double nowMs, int64_t frames);

 private:
  void startOver();

  double slackFrames_ = 0;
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
