#include <gtest/gtest.h>

#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::syntheticSounds;

// The toy started while pad 5's sound is still on its way, set against one that had every
// sound from the start, touched the same: pad 5 plays nothing until its samples arrive, then,
// past its short rise, exactly what the other plays, its loop where it stands.
TEST(LateSound, APadSwitchedOnBeforeItsSoundArrivedComesInWhereItsLoopStands) {
  std::vector<Sound> sounds = syntheticSounds();
  std::vector<float> b5 = std::move(sounds[4].samples);
  sounds[4].samples.clear();  // its name only: an id, no samples yet
  AppHarness late(sounds);
  AppHarness twin;
  for (AppHarness* h : {&late, &twin}) h->touch("happer5");

  const std::vector<float> waiting = late.platform.render(3000);
  twin.platform.render(3000);
  for (float x : waiting) ASSERT_EQ(x, 0.0f);

  Mixer& mixer = late.platform.mixer();
  ASSERT_TRUE(mixer.sounds().arrive(mixer.sounds().id("b5"), std::move(b5)));
  const std::vector<float> joined = late.platform.render(20000);
  const std::vector<float> heard = twin.platform.render(20000);
  ASSERT_NE(heard[2 * 10000], 0.0f);
  for (size_t i = 2 * Mixer::kFadeFrames; i < heard.size(); ++i)
    ASSERT_EQ(joined[i], heard[i]) << "frame " << i / 2;
}

}  // namespace
}  // namespace pads
