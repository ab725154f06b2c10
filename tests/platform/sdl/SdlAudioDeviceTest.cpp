#include "platform/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/TestSounds.h"
#include "platform/sdl/AudioBackend.h"

namespace pads {
namespace {

using test::positionSound;
using test::positionValue;

// A sound card the test plugs in and pulls out. The test plays its blocks, as the device's
// thread would, by calling the callback it was opened with.
class FakeAudio final : public AudioBackend {
 public:
  bool present = true;
  int opens = 0;

  bool init() override { return true; }
  void quit() override {}
  SDL_AudioDeviceID open(const SDL_AudioSpec& want, SDL_AudioSpec& got) override {
    if (!present) return 0;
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
  std::string driver() override { return "fake"; }

  SDL_AudioDeviceID device() const { return device_; }
  // One block from the open, running device; empty when there is none.
  std::vector<float> play() {
    if (device_ == 0 || paused_) return {};
    std::vector<float> block(static_cast<size_t>(want_.samples) * kChannels);
    want_.callback(want_.userdata, reinterpret_cast<Uint8*>(block.data()),
                   static_cast<int>(block.size() * sizeof(float)));
    return block;
  }

 private:
  SDL_AudioSpec want_{};
  SDL_AudioDeviceID device_ = 0;
  bool paused_ = true;
};

// A ten-second loop playing from frame 0, its samples telling their position, and a card.
struct Playing {
  const Sound loop = positionSound(48000 * 10);
  Mixer mixer;
  const Playback playback = mixer.start(loop, 0, 1);
  FakeAudio card;
  Playing() { mixer.commit(); }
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
    SdlAudioDevice device(mixer, card);
    device.start(1000);
    for (int i = 0; i < 4; ++i) card.play();  // 1024 frames heard
    EXPECT_EQ(mixer.position(playback), 1024);

    // Pulled out at 1100 ms: silent, the mixer kept in time by the main loop; no retry finds
    // a device while there is none.
    card.present = false;
    device.deviceRemoved(card.device(), 1100);
    EXPECT_FALSE(device.playing());
    device.keepTime(1600);
    device.keepTime(1700);
    EXPECT_EQ(mixer.position(playback), 1024 + 28800);
    EXPECT_TRUE(card.play().empty());

    // Plugged in at 1750 ms and announced: the mixer catches up to that moment, and the
    // device's first block goes on from there.
    card.present = true;
    device.deviceAdded(1750);
    ASSERT_TRUE(device.playing());
    const int64_t resumed = 1024 + 31200;
    EXPECT_EQ(mixer.position(playback), resumed);
    const std::vector<float> block = card.play();
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], positionValue(resumed));
    EXPECT_EQ(block[2 * 255], positionValue(resumed + 255));

    // An added device while one plays changes nothing; a removal of another device neither.
    device.deviceAdded(1800);
    device.deviceRemoved(card.device() + 1, 1800);
    EXPECT_EQ(card.opens, 2);

    // A driver that announces no new devices: the retry finds it within a second.
    device.deviceRemoved(card.device(), 2000);
    device.keepTime(2400);
    EXPECT_FALSE(device.playing());
    device.keepTime(2550);
    EXPECT_TRUE(device.playing());
    EXPECT_EQ(mixer.position(playback), resumed + 256 + 26400);
  }
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "audio: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                "audio: the output device is gone; running silent",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
                "audio: the output device is gone; running silent",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
            }));
}

TEST(SdlAudioDevice, WithNoDeviceAtStartRunsSilentUntilOneAppears) {
  Playing p;
  Mixer& mixer = p.mixer;
  const Playback playback = p.playback;
  FakeAudio& card = p.card;
  card.present = false;
  testing::internal::CaptureStderr();
  {
    SdlAudioDevice device(mixer, card);
    device.start(0);
    device.keepTime(250);
    EXPECT_EQ(mixer.position(playback), 12000);
    card.present = true;
    device.deviceAdded(300);
    ASSERT_TRUE(device.playing());
    EXPECT_EQ(card.play()[0], positionValue(14400));
  }
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{
                "audio: no output device (unplugged); running silent",
                "audio: output device back: fake 48000 Hz, 2 ch, float32, 256-frame buffer",
            }));
}

}  // namespace
}  // namespace pads
