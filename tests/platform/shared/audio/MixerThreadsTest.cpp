#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"

namespace pads {
namespace {

using test::added;

// The app thread drives the mixer while an audio thread renders, as on the device; under the
// thread sanitizer this checks the hand-over of voices and readings between the two. The loops
// restart now and then, several times over, with 48 voices for them and the one-shots.
TEST(MixerThreads, AppAndAudioThreadsRunTogether) {
  std::vector<Sound> loops;
  for (int i = 0; i < 31; ++i) loops.push_back(test::positionSound(3000 + 97 * i));
  const Sound oneShot = test::positionSound(400);
  Mixer mixer(Mixer::Config{.maxVoices = 48});

  std::vector<Playback> pads;
  for (const Sound& loop : loops) pads.push_back(mixer.start(added(mixer, loop), 0, 9999));
  mixer.commit();

  std::atomic<int64_t> blocks{0};
  float loudest = 0;
  // A jthread, so that a failed wait below still stops and joins it.
  std::jthread audio([&](const std::stop_token& stop) {
    std::vector<float> out(2 * 256);
    while (!stop.stop_requested()) {
      mixer.render(out.data(), 256);
      for (float x : out) loudest = std::max(loudest, std::fabs(x));
      blocks.fetch_add(1, std::memory_order_release);
    }
  });

  // False when the audio thread has not played `count` more blocks within a minute.
  const auto waitForBlocks = [&blocks](int64_t count) {
    const int64_t seen = blocks.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (blocks.load(std::memory_order_acquire) < seen + count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  };
  // All 31 loops restarted together, `times` times in one batch or in batches of their own.
  std::vector<Playback> replaced;
  const auto restartAll = [&](int times, bool ownBatches) {
    for (int r = 0; r < times; ++r) {
      for (size_t i = 0; i < pads.size(); ++i) {
        replaced.push_back(pads[i]);
        pads[i] = mixer.restart(pads[i], added(mixer, loops[i]), 0, 9999);
      }
      if (ownBatches) mixer.commit();
    }
  };

  std::mt19937 random(7);
  std::vector<Playback> shots;
  int badReadings = 0;
  for (int step = 0; step < 1500; ++step) {
    // Like the app's frames: at least one block goes by between two batches.
    ASSERT_TRUE(waitForBlocks(1)) << "step " << step;
    const Playback pad = pads[random() % pads.size()];
    mixer.setVolume(pad, static_cast<double>(random() % 5) / 4);
    if (random() % 4 == 0) shots.push_back(mixer.start(added(mixer, oneShot), 0, 1));
    if (random() % 8 == 0 && !shots.empty()) mixer.stop(shots[random() % shots.size()]);
    if (random() % 16 == 0) restartAll(1 + static_cast<int>(random() % 6), random() % 2 == 0);
    mixer.commit();
    // Once ended, always ended: every reading after that must be 0.
    for (const Playback& shot : shots) {
      if (mixer.ended(shot)) {
        const StereoPeak peak = mixer.peak(shot);
        if (peak.left != 0 || peak.right != 0 || mixer.position(shot) != 0) ++badReadings;
      } else if (mixer.position(shot) < 0 || mixer.position(shot) >= oneShot.frames()) {
        ++badReadings;
      }
    }
    for (const Playback& old : replaced) {
      const StereoPeak peak = mixer.peak(old);
      if (!mixer.ended(old) || peak.left != 0 || peak.right != 0 || mixer.position(old) != 0)
        ++badReadings;
    }
    if (shots.size() > 64) shots.erase(shots.begin(), shots.begin() + 32);
    if (replaced.size() > 400) replaced.clear();
  }
  // A last restart while the audio thread plays on. Its batch lands on the first frame of the
  // first block to start after the commit, so every loop is the same number of frames in,
  // each wrapped at its own length. How many blocks play before the audio thread stops is up
  // to the scheduler, so that number comes from the block count: the batch landed in block
  // `before` at the earliest and in block `after + 1` at the latest.
  restartAll(3, false);
  const int64_t before = blocks.load(std::memory_order_acquire);
  mixer.commit();
  // Read-modify-write, so the commit is out before the count is read.
  const int64_t after = blocks.fetch_add(0, std::memory_order_seq_cst);
  ASSERT_TRUE(waitForBlocks(3));
  audio.request_stop();
  audio.join();
  const int64_t played = blocks.load(std::memory_order_acquire);

  EXPECT_EQ(badReadings, 0);
  EXPECT_LE(loudest, 1.0f);
  EXPECT_EQ(mixer.droppedStarts(), 0u);
  std::vector<int64_t> positions;
  for (const Playback& pad : pads) {
    EXPECT_FALSE(mixer.ended(pad));
    positions.push_back(mixer.position(pad));
  }
  const auto allIn = [&](int64_t frames) {
    for (size_t i = 0; i < pads.size(); ++i) {
      if (positions[i] != frames % loops[i].frames()) return false;
    }
    return true;
  };
  bool together = false;
  for (int64_t landed = before; landed <= after + 1 && !together; ++landed)
    together = allIn((played - landed) * 256);
  EXPECT_TRUE(together) << "blocks " << before << ".." << after + 1 << " of " << played
                        << "; positions " << testing::PrintToString(positions);
}

}  // namespace
}  // namespace pads
