#include <gtest/gtest.h>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::kLoopFrames;
using testing_support::loopValue;

// The audio side stops for ten seconds (a suspended page, a stalled device thread) while the
// app goes on: the volume view is open with eight pads lit, so every frame sets their volumes.
// During the stall the loops are restarted and one pad is switched off. When rendering resumes
// the newest state plays at once: the pad is silent and every loop starts together.
TEST(AudioStall, TheFirstBlockAfterAStallPlaysWhatTheAppSaysNow) {
  AppHarness h;
  h.touch("vcontrol");
  for (int n = 1; n <= 8; ++n) h.touchPad(n);
  h.renderLeft(4800);

  for (int frame = 0; frame < 600; ++frame) {  // 10 s at 60 frames a second, nothing rendered
    h.platform.advance(16);
    h.platform.frame();
    if (frame == 300) h.touch("syncer");
    if (frame == 540) h.touchPad(3);
  }
  ASSERT_TRUE(h.pad(3).hup) << "pad 3 is off";

  constexpr int64_t kPlayed = 3000;
  const std::vector<float> out = h.renderLeft(kPlayed);
  for (const Pad& p : h.app.bank().all())
    EXPECT_EQ(h.platform.mixer().position(p.channel), kPlayed) << "pad " << p.number;
  // Past the restart's crossfade only the seven pads still lit sound, from their loops' start.
  for (int64_t k = 2 * Mixer::kFadeFrames; k < kPlayed; ++k) {
    float expected = 0;
    for (int n = 1; n <= 8; ++n) {
      if (n != 3) expected += loopValue(n, k % kLoopFrames) * static_cast<float>(h.pad(n).myTransform.volume);
    }
    ASSERT_NEAR(out[static_cast<size_t>(k)], expected, 1e-5f) << "frame " << k;
  }
  EXPECT_EQ(h.platform.mixer().droppedStarts(), 0u);
}

}  // namespace
}  // namespace pads
