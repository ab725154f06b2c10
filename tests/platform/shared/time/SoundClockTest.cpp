#include "platform/shared/time/SoundClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace pads {
namespace {

constexpr double kBlockMs = 256 / 48.0;

// A device that takes 256-frame blocks at `rate` times the steady clock's pace, from `startMs`.
struct Device {
  uint64_t id;
  double rate;
  double startMs;
  int64_t frames = 0;
  double takenMs = 0;
  // Takes the blocks due by `nowMs`; returns whether it took any.
  bool runTo(double nowMs) {
    bool took = false;
    while (startMs + (frames + 256) / 48.0 / rate <= nowMs) {
      frames += 256;
      takenMs = startMs + frames / 48.0 / rate;
      took = true;
    }
    return took;
  }
};

// Steps the clock in 1 ms steps from `fromMs` to `toMs`, the device (if any) read at every step,
// and checks at each step that the clock never goes back and never runs more than 1% faster
// than the fastest device it keeps pace with (2,000 ppm fast): no hand-over jumps, and no
// burst of timers.
void run(SoundClock& clock, Device* device, double fromMs, double toMs) {
  double last = clock.at(fromMs);
  for (double now = fromMs + 1; now <= toMs; ++now) {
    if (device) {
      device->runTo(now);
      clock.follow(now, device->id, device->frames, device->takenMs);
    } else {
      clock.standIn(now);
    }
    const double music = clock.at(now);
    ASSERT_GE(music, last) << now;
    ASSERT_LE(music - last, 1.012 + 1e-9) << now;
    last = music;
  }
}

// Where the clock stands against the device's frames: the musical time of the device's frame 0
// as the clock reads it at the device's last block. Constant while the clock follows exactly.
double offset(const SoundClock& clock, const Device& device) {
  return clock.at(device.takenMs) - device.frames / 48.0;
}

TEST(SoundClock, StandsInWithTheSteadyClockUntilADeviceTakesFrames) {
  SoundClock clock;
  EXPECT_EQ(clock.at(0), 0);
  EXPECT_EQ(clock.at(12345.5), 12345.5);
  // A device that opens but takes nothing (a context the browser has not started).
  for (double now = 0; now < 2000; ++now) clock.follow(now, 1, 0, 0);
  EXPECT_FALSE(clock.following());
  EXPECT_EQ(clock.at(2000), 2000);
}

// A device whose clock runs 1,000 ppm fast or slow: the clock follows its frames within a
// fraction of a block, through a device lost and another found, a stall (the steady clock
// stands in) and a dry spell of 40 ms (the loops stood still: the clock holds back with them).
// `run` checks every step for jumps and bursts.
TEST(SoundClock, FollowsTheDeviceThroughEveryHandOverWithoutAJump) {
  for (const double rate : {1.001, 0.999}) {
    SCOPED_TRACE(rate);
    SoundClock clock;
    run(clock, nullptr, 0, 3000);
    Device first{1, rate, 3000.3};
    run(clock, &first, 3000, 3010);
    ASSERT_TRUE(clock.following());
    const double handOver = offset(clock, first);
    run(clock, &first, 3010, 600000);
    // Ten minutes on, the device is 600 ms apart from the steady clock, and the clock with it.
    EXPECT_NEAR(offset(clock, first), handOver, kBlockMs / 8);

    run(clock, nullptr, 600000, 601000);
    EXPECT_FALSE(clock.following());
    Device second{2, rate, 601000.7};
    run(clock, &second, 601000, 700000);
    const double secondHandOver = offset(clock, second);

    Device stalled = second;
    stalled.startMs += 2000;
    run(clock, &stalled, 700000, 701500);
    EXPECT_FALSE(clock.following());
    run(clock, &stalled, 701500, 710000);
    EXPECT_TRUE(clock.following());
    const double afterStall = offset(clock, stalled);
    EXPECT_NEAR(afterStall, secondHandOver + 2000, kBlockMs);

    Device dry = stalled;
    dry.startMs += 40;
    run(clock, &dry, 710000, 712000);
    EXPECT_NEAR(offset(clock, dry), afterStall, 3);
    run(clock, &dry, 712000, 770000);
    EXPECT_NEAR(offset(clock, dry), afterStall, kBlockMs / 4);
  }
}

// A count that leaps half a second ahead: the clock catches up no faster than 1% fast.
TEST(SoundClock, CatchesUpWithADeviceThatLeapsAheadAtMostOnePercentFast) {
  SoundClock clock;
  Device device{1, 1, 0.5};
  run(clock, &device, 0, 5000);
  const double handOver = offset(clock, device);
  device.startMs -= 500;
  run(clock, &device, 5000, 10000);
  EXPECT_LT(offset(clock, device), handOver - 400);
  run(clock, &device, 10000, 120000);
  EXPECT_NEAR(offset(clock, device), handOver, kBlockMs / 4);
}

}  // namespace
}  // namespace pads
