#include <gtest/gtest.h>

#include "rt/CallCounter.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// The busiest frame there is: the volume view open and all 31 pads following their sliders.
TEST(FrameUpdateSafety, AFrameAllocatesNothingAndTakesNoLock) {
  AppHarness h;
  h.touch("vcontrol");
  for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);
  h.pad(7).knob->setY(30);
  h.platform.frame();  // the first frame may warm up anything lazily made
  h.renderLeft(1024);

  rt::CallCounts counts;
  {
    rt::CountingScope scope;
    for (int frame = 0; frame < 10; ++frame) h.app.frame().frameupdate();
    counts = scope.counts();
  }
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.frees, 0);
  EXPECT_EQ(counts.locks, 0);
  h.platform.mixer().commit();
  h.renderLeft(256);
  EXPECT_NEAR(h.pad(7).myTransform.volume, 1 - (30 - 11.1) / 38.75, 1e-12);
}

}  // namespace
}  // namespace pads
