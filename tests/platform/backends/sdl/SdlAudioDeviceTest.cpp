#include "platform/backends/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"
#include "platform/backends/sdl/AudioBackend.h"

namespace pads {
namespace {

using test::added;

using test::positionSound;
using test::positionValue;

// A sound card the test plugs in and pulls out, and a driver that may not start. The test
// plays its blocks, as the device's thread would, by calling the callback it was opened with.
// Failing, it writes a line of its own to stderr until quieted, as ALSA does.
class FakeAudio final : public AudioBackend {
 public:
  bool driverStarts = true;
  bool present = true;
  // When false, a device that became present opens only on a subsystem started after it came
  // (as a sound server that starts later is chosen only when SDL picks its driver); when true
  // it opens on the running one (a card plugged into the driver in use).
  bool hotplug = true;
  std::string name = "fake";
  int starts = 0;
  int opens = 0;
  int64_t framesPlayed = 0;
  double nowMs = 0;  // the steady time the test plays at

  bool init() override {
    ++starts;
    if (!driverStarts) complain("no driver");
    started_ = driverStarts;
    presentAtStart_ = present;
    return driverStarts;
  }
  void quit() override { started_ = false; }
  SDL_AudioDeviceID open(const SDL_AudioSpec& want, SDL_AudioSpec& got) override {
    EXPECT_TRUE(started_);
    if (!present || (!hotplug && !presentAtStart_)) {
      complain("cannot find card '0'");
      return 0;
    }
    want_ = want;
    got = want;
    paused_ = true;
    ++opens;
    return device_ = static_cast<SDL_AudioDeviceID>(opens);
  }
  void resume(SDL_AudioDeviceID device) override {
    if (device == device_) paused_ = false;
  }
  void close(SDL_AudioDeviceID device) override {
    if (device == device_) device_ = 0;
  }
  std::string error() override { return "unplugged"; }
  std::string driver() override { return name; }
  void quietLibraries() override {
    EXPECT_FALSE(started_);
    quiet_ = true;
  }
  double callbackMs() const override { return nowMs; }

  SDL_AudioDeviceID device() const { return device_; }
  int blockFrames() const { return want_.samples; }
  // One block from the open, running device; empty when there is none.
  std::vector<float> play() {
    if (device_ == 0 || paused_) return {};
    std::vector<float> block(static_cast<size_t>(want_.samples) * kChannels);
    want_.callback(want_.userdata, reinterpret_cast<Uint8*>(block.data()),
                   static_cast<int>(block.size() * sizeof(float)));
    framesPlayed += want_.samples;
    return block;
  }

 private:
  void complain(const char* what) const {
    if (!quiet_) std::fprintf(stderr, "fakelib: %s\n", what);
  }

  SDL_AudioSpec want_{};
  SDL_AudioDeviceID device_ = 0;
  bool paused_ = true;
  bool started_ = false;
  bool presentAtStart_ = true;
  bool quiet_ = false;
};

// A loop of `seconds` playing from frame 0 `loops` times, its samples telling their position,
// and a card.
struct Playing {
  explicit Playing(int seconds = 10, int loops = 1)
      : loop(positionSound(int64_t{48000} * seconds)), playback(mixer.start(added(mixer, loop), 0, loops)) {
    mixer.commit();
  }
  const Sound loop;
  Mixer mixer;
  const Playback playback;
  FakeAudio card;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    out.push_back(text.substr(at, end - at));
  return out;
}

TEST(SdlAudioDevice, GoesOnSilentWhenRemovedAndCarriesOnInStepWhenADeviceComesBack) {
  Playing p;
  Mixer& mixer = p.mixer;
  const Playback playback = p.playback;
  FakeAudio& card = p.card;
  testing::internal::CaptureStderr();
  {
    SdlAudioDevice device(mixer, card, nullptr);
    device.start(1000);
    for (int i = 0; i < 4; ++i) card.play();  // 1024 frames heard
    EXPECT_EQ(mixer.position(playback), 1024);

    // Pulled out at 2100 ms: silent, the mixer kept in time by the main loop; no retry finds
    // a device while there is none.
    card.present = false;
    device.deviceRemoved(card.device(), 2100);
    EXPECT_FALSE(device.playing());
    device.keepTime(2600);
    device.keepTime(2700);
    EXPECT_EQ(mixer.position(playback), 1024 + 28800);
    EXPECT_TRUE(card.play().empty());

    // Plugged in at 2750 ms and announced: the mixer catches up to that moment, and the
    // device's first block goes on from there.
    card.present = true;
    device.deviceAdded(2750);
    ASSERT_TRUE(device.playing());
    const int64_t resumed = 1024 + 31200;
    EXPECT_EQ(mixer.position(playback), resumed);
    const std::vector<float> block = card.play();
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], positionValue(resumed));
    EXPECT_EQ(block[2 * 255], positionValue(resumed + 255));

    // An added device while one plays changes nothing; a removal of another device neither.
    device.deviceAdded(2800);
    device.deviceRemoved(card.device() + 1, 2800);
    EXPECT_EQ(card.opens, 2);

    // A driver that announces no new devices: the retry finds it within a second.
    device.deviceRemoved(card.device(), 4000);
    device.keepTime(4400);
    EXPECT_FALSE(device.playing());
    device.keepTime(4550);
    EXPECT_TRUE(device.playing());
    EXPECT_EQ(mixer.position(playback), resumed + 256 + 26400);
  }
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "audio: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                "audio: the output device is gone; running silent, trying again every 0.5 s",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                "audio: the output device is gone; running silent, trying again every 0.5 s",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
            }));
}

TEST(SdlAudioDevice, WithNoDeviceAtStartOpensOneAddedAtOnce) {
  Playing p;
  p.card.present = false;
  testing::internal::CaptureStderr();
  {
    SdlAudioDevice device(p.mixer, p.card, nullptr);
    device.start(0);
    device.keepTime(250);
    EXPECT_EQ(p.mixer.position(p.playback), 12000);
    p.card.present = true;
    device.deviceAdded(300);
    ASSERT_TRUE(device.playing());
    EXPECT_EQ(p.card.play()[0], positionValue(14400));
  }
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "fakelib: cannot find card '0'",
                "audio: no output device (unplugged); running silent, trying again every 0.5 s",
                "audio: output device found: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
            }));
}

// No driver starts (a named sound server that is not running yet), or one starts but opens
// nothing (the fallback SDL chose while the server was away): either way the subsystem is
// started afresh every half second, saying nothing after the first failure, and the server
// that comes is used by the next retry. A main loop that wakes only when nextDueMs() says
// retries as often, and the silent clock keeps time all the same.
TEST(SdlAudioDevice, RetriesTheSubsystemQuietlyEveryHalfSecondUntilAnOutputOpens) {
  struct Case {
    const char* name;
    bool driverStarts;
    const char* failure;  // the library's own line
  };
  for (const Case& c :
       {Case{"no driver starts", false, "fakelib: no driver"},
        Case{"the driver started opens nothing", true, "fakelib: cannot find card '0'"}}) {
    SCOPED_TRACE(c.name);
    Playing p;
    FakeAudio& card = p.card;
    card.driverStarts = c.driverStarts;
    card.present = false;
    card.hotplug = false;
    testing::internal::CaptureStderr();
    {
      SdlAudioDevice device(p.mixer, card, nullptr);
      EXPECT_EQ(device.nextDueMs(), std::nullopt) << "not started";
      device.start(0);
      for (int ms = 50; ms <= 2000; ms += 50) device.keepTime(ms);
      EXPECT_EQ(card.starts, 1 + 4);
      for (auto due = device.nextDueMs(); due && *due <= 5000; due = device.nextDueMs())
        device.keepTime(*due);
      EXPECT_EQ(card.starts, 1 + 10);
      EXPECT_FALSE(device.playing());
      EXPECT_EQ(device.nextDueMs(), 5500);

      // The server comes at 5010 ms: the retry at 5500 ms opens it, the mixer going on from
      // where the silent clock took it.
      card.driverStarts = card.present = true;
      for (int ms = 5050; ms < 5500; ms += 50) device.keepTime(ms);
      EXPECT_FALSE(device.playing());
      device.keepTime(5500);
      ASSERT_TRUE(device.playing());
      EXPECT_EQ(card.play()[0], positionValue(5500 * 48));
      EXPECT_EQ(device.nextDueMs(), std::nullopt) << "playing, with nothing to announce";
      device.keepTime(6200);
      EXPECT_EQ(card.starts, 1 + 11);
    }
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{
                  c.failure,
                  "audio: no output device (unplugged); running silent, trying again every 0.5 s",
                  "audio: output device found: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
              }));
  }
}

// A device that opens and fails again within 20 ms (a disk driver writing to a full disk), its
// driver announcing it again at once each time: the pause before the next try doubles from
// 1 s to 10 s, said once; a device that then lasts a second is said to be back, and after a
// loss from then on the retries are half a second apart again.
TEST(SdlAudioDevice, PausesLongerEachTimeADeviceFailsWithinASecond) {
  Playing p;
  FakeAudio& card = p.card;
  testing::internal::CaptureStderr();
  {
    SdlAudioDevice device(p.mixer, card, nullptr);
    device.start(0);
    SDL_AudioDeviceID open = card.device();
    double openedMs = 0, failedMs = 0;
    std::vector<double> pauses;
    for (int ms = 10; ms <= 60000; ms += 10) {
      device.keepTime(ms);
      if (card.device() != open) {
        open = card.device();
        openedMs = ms;
        pauses.push_back(openedMs - failedMs);
      }
      if (open != 0 && ms == openedMs + 20) {
        device.deviceRemoved(open, ms);
        device.deviceAdded(ms);
        failedMs = ms;
        open = card.device();
        ASSERT_EQ(open, 0u);
      }
    }
    EXPECT_EQ(pauses, (std::vector<double>{1000, 2000, 4000, 8000, 10000, 10000, 10000, 10000}));

    // The try at 65180 ms lasts: it is said at 66180 ms, when the main loop is due to wake.
    for (int ms = 60010; ms < 66180; ms += 10) device.keepTime(ms);
    ASSERT_TRUE(device.playing());
    EXPECT_EQ(device.nextDueMs(), 66180);
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{
                  "audio: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                  "audio: the output device failed within a second of opening; running silent, "
                  "trying again in 1 s, then after twice the pause each time it fails so, up to "
                  "10 s",
              }));
    testing::internal::CaptureStderr();
    device.keepTime(66180);
    EXPECT_EQ(device.nextDueMs(), std::nullopt);
    device.deviceRemoved(card.device(), 70000);
    device.keepTime(70500);
    EXPECT_TRUE(device.playing());
  }
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                "audio: the output device is gone; running silent, trying again every 0.5 s",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
            }));
}

// How a device plays: the rate of its clock against the steady clock, the moments its thread
// cannot run (the callback is late), and the moments it asks for nothing (a stream that starts
// late, a sink the server pauses).
bool never(double) {
  return false;
}
struct DeviceRun {
  double rate = 1;
  std::function<bool(double ms)> stalled = never;
  std::function<bool(double ms)> paused = never;
  // From this moment on, the device's thread is held until the device has gone without
  // `dryFrames` frames it wanted (one dry spell of that length, give or take a step's 24).
  double dryAtMs = -1;
  int dryFrames = 0;
};

// Plays the card from 0 to `seconds` as a device would: it plays its frames from a buffer of
// two callbacks, which its thread refills one callback at a time whenever there is room, and
// waits, silent, when the buffer runs dry. The main loop calls keepTime every 16 ms.
void play(SdlAudioDevice& device, FakeAudio& card, int seconds, const DeviceRun& run) {
  double buffered = 0;
  double missed = 0;  // frames the device wanted in its dry spell and did not have
  SDL_AudioDeviceID current = card.device();
  for (int step = 0; step <= seconds * 2000; ++step) {  // half milliseconds
    const double ms = step / 2.0;
    card.nowMs = ms;
    if (card.device() != current) {
      current = card.device();
      buffered = 0;
    }
    const bool dry = run.dryAtMs >= 0 && ms >= run.dryAtMs && missed < run.dryFrames;
    if (!run.paused(ms)) {
      const double wanted = run.rate * kSampleRate / 2000.0;
      if (dry) missed += std::max(0.0, wanted - buffered);
      buffered = std::max(0.0, buffered - wanted);
    }
    if (current != 0 && !run.stalled(ms) && !dry) {
      while (buffered <= card.blockFrames()) {
        card.play();
        buffered += card.blockFrames();
      }
    }
    if (step % 32 == 0) device.keepTime(ms);
  }
}

std::function<bool(double)> every(double periodMs, double forMs) {
  return [=](double ms) { return std::fmod(ms, periodMs) < forMs; };
}

// A device that runs dry gets a buffer twice the size, up to 1024 frames, saying so; one that
// keeps up, or falls behind for reasons a larger buffer would not cure, keeps its size. The
// loops go on from frame to frame through every change of device.
TEST(SdlAudioDevice, GrowsTheBufferOfADeviceThatRunsDry) {
  const std::string grown512 =
      "audio: the output ran dry at 256 frames; buffer grown: fake 48000 Hz, 2 ch, float32, "
      "512-frame buffer";
  const std::string grown1024 =
      "audio: the output ran dry at 512 frames; buffer grown: fake 48000 Hz, 2 ch, float32, "
      "1024-frame buffer";
  struct Case {
    const char* name;
    DeviceRun run;
    int seconds;
    int frames;
    std::vector<std::string> grown;
    const char* framesByHand = nullptr;
    const char* driver = "fake";
  };
  const Case cases[] = {
      {"keeping up", {}, 30, 256, {}},
      {"a device clock 500 ppm slow", {0.9995}, 300, 256, {}},
      {"callbacks 4 ms late, which one callback in the buffer covers",
       {1, every(100, 4)},
       30,
       256,
       {}},
      {"a stream that starts 60 ms late, and a sink paused for 2 s",
       {1, never, [](double ms) { return ms < 60 || (ms >= 10000 && ms < 12000); }},
       30,
       256,
       {}},
      {"callbacks 8 ms late ten times a second", {1, every(100, 8)}, 9, 512, {grown512}},
      {"one dry spell of 64 frames (1.3 ms)", {1, never, never, 5000, 64}, 9, 512, {grown512}},
      {"callbacks 60 ms late twice a second", {1, every(500, 60)}, 9, 1024, {grown512, grown1024}},
      {"callbacks 60 ms late, the size set by hand", {1, every(500, 60)}, 9, 512, {}, "512"},
      {"callbacks 60 ms late on the disk driver", {1, every(500, 60)}, 9, 256, {}, nullptr, "disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Playing p(10, 100);
    p.card.name = c.driver;
    testing::internal::CaptureStderr();
    {
      SdlAudioDevice device(p.mixer, p.card, c.framesByHand);
      device.start(0);
      play(device, p.card, c.seconds, c.run);
      EXPECT_EQ(device.bufferFrames(), c.frames);
      EXPECT_EQ(p.card.blockFrames(), c.frames);
      EXPECT_EQ(p.mixer.position(p.playback), p.card.framesPlayed % p.loop.frames());
    }
    std::vector<std::string> said = lines(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(said.empty());
    said.erase(said.begin());  // the line of the first open
    EXPECT_EQ(said, c.grown);
  }
}

TEST(SdlAudioDevice, TakesABufferSizeSetByHandFrom64To8192Frames) {
  const std::string bad = "is not a frame count from 64 to 8192; using 256";
  struct Case {
    const char* setting;
    int frames;
    bool said;  // a line says the setting is not used
  };
  for (const Case& c :
       {Case{nullptr, 256, false}, Case{"", 256, false}, Case{"64", 64, false},
        Case{"1000", 1000, false}, Case{"8192", 8192, false}, Case{"63", 256, true},
        Case{"8193", 256, true}, Case{"99999999999", 256, true}, Case{"-512", 256, true},
        Case{"512 ", 256, true}, Case{"1e3", 256, true}, Case{"lots", 256, true}}) {
    SCOPED_TRACE(c.setting ? c.setting : "(not set)");
    Playing p;
    testing::internal::CaptureStderr();
    {
      SdlAudioDevice device(p.mixer, p.card, c.setting);
      EXPECT_EQ(device.bufferFrames(), c.frames);
      EXPECT_EQ(p.card.blockFrames(), c.frames);
    }
    const std::vector<std::string> said = lines(testing::internal::GetCapturedStderr());
    const std::string opened =
        "audio: fake 48000 Hz, 2 ch, float32, " + std::to_string(c.frames) + "-frame buffer";
    if (c.said) {
      ASSERT_EQ(said.size(), 2u);
      EXPECT_EQ(said[0], "audio: LOOPPADS_AUDIO_FRAMES=" + std::string(c.setting) + " " + bad);
      EXPECT_EQ(said[1], opened);
    } else {
      EXPECT_EQ(said, std::vector<std::string>{opened});
    }
  }
}

}  // namespace
}  // namespace pads
