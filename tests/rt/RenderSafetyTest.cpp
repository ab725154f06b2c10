/*
 * Checks that rendering and limiting sound neither allocate nor lock, as an audio thread must not
 * wait. The first test proves that the counter sees such calls, without which the zeros in the
 * others would mean nothing. The render test takes turns between changing and committing the
 * mixer's state and rendering a block, all on one thread, and counts the two sides apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/shared/audio/Limiter.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"
#include "rt/CallCounter.h"

namespace pads {
namespace {

using test::added;

using rt::CallCounts;
using rt::CountingScope;

TEST(RealTimeSafety, CounterSeesAllocationsAndLocks) {
  std::mutex mutex;
  CallCounts counts;
  {
    const CountingScope scope;
    mutex.lock();
    mutex.unlock();
    // The volatile pointers keep the compiler from removing an allocation whose result is not
    // otherwise used.
    int* volatile number = new int(1);
    delete number;
    void* volatile block = std::malloc(16);
    std::free(block);
    std::vector<int> grown;
    grown.push_back(1);
    // Read while the vector is still alive, so its memory is not yet among the frees: three
    // allocations, from new, malloc and push_back, stand against two frees.
    counts = scope.counts();
  }
  EXPECT_GE(counts.allocations, 3);
  EXPECT_GE(counts.frees, 2);
  EXPECT_GE(counts.locks, 1);
}

TEST(RealTimeSafety, RenderAllocatesNothingAndNeverLocks) {
  std::vector<Sound> loops;
  // Lengths from 4000 to 7930 frames, all different, so the loops wrap at different moments.
  for (int i = 0; i < 31; ++i) loops.push_back(test::positionSound(4000 + 131 * i));
  const Sound oneShot = test::positionSound(700);
  Mixer mixer;
  std::vector<Playback> pads;
  // Room for the largest block, 4096 stereo frames, made before any counting.
  std::vector<float> out(2 * 4096);

  CallCounts render;
  CallCounts app;
  const auto renderBlock = [&](int frames) {
    const CountingScope scope;
    mixer.render(out.data(), frames);
    const CallCounts c = scope.counts();
    render.allocations += c.allocations;
    render.frees += c.frees;
    render.locks += c.locks;
  };
  // The app's side may allocate, so only its locks are added up.
  const auto onAppThread = [&](auto&& work) {
    const CountingScope scope;
    work();
    app.locks += scope.counts().locks;
  };

  onAppThread([&] {
    for (const Sound& loop : loops) {
      pads.push_back(mixer.start(added(mixer, loop), 0, 9999));
      mixer.setVolume(pads.back(), 0);
    }
    mixer.commit();
  });
  for (int block = 0; block < 200; ++block) {
    onAppThread([&] {
      mixer.setVolume(pads[block % 31], block % 3 == 0 ? 0.0 : 0.8);
      if (block % 5 == 0) mixer.start(added(mixer, oneShot), 0, 1);
      if (block % 17 == 0) mixer.stop(mixer.start(added(mixer, oneShot), 3, 1));
      // Restarts every pad three times before one commit, and keeps the newest handle, as the next
      // restart and the final stop need it.
      if (block % 23 == 0) {
        for (int times = 0; times < 3; ++times)
          for (size_t i = 0; i < pads.size(); ++i)
            pads[i] = mixer.restart(pads[i], added(mixer, loops[i]), 0, 9999);
      }
      // The last round of restarts is at block 184, so nothing brings this pad back, and ten
      // blocks are left for it to end in.
      if (block == 190) mixer.stop(pads[4]);
      mixer.commit();
    });
    renderBlock(block % 2 == 0 ? 256 : 4096);
  }

  EXPECT_EQ(render.allocations, 0);
  EXPECT_EQ(render.frees, 0);
  EXPECT_EQ(render.locks, 0);
  EXPECT_EQ(app.locks, 0);
  EXPECT_TRUE(mixer.ended(pads[4]));
}

TEST(RealTimeSafety, TheLimiterAtWorkAllocatesNothingAndNeverLocks) {
  // Far above the threshold, so the gain, its hold and release and the soft knee all run.
  std::vector<float> block(2 * 256);
  Limiter limiter;
  CallCounts counts;
  for (int k = 0; k < 100; ++k) {
    // Five blocks with samples from -1 to 11, then five from -1 to -0.8, so the limiter goes in
    // and out of work ten times. The scope opens only after the block is filled.
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = (k % 10 < 5 ? 6.0f : 0.1f) * static_cast<float>((i * 37 + k) % 101) / 50 - 1;
    const CountingScope scope;
    limiter.process(block.data(), 256);
    const CallCounts c = scope.counts();
    counts.allocations += c.allocations;
    counts.locks += c.locks;
  }
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.locks, 0);
}

}  // namespace
}  // namespace pads
