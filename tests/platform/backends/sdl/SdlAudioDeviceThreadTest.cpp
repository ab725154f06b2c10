// The mixer played by a real device thread (SDL's dummy driver renders in its own thread, in
// real time) while the app thread commits, through the device's loss, the silent clock that
// renders on the app thread in the meantime, and its return. Built and run under
// ThreadSanitizer with the mixer's tests: the consumer side of the mixer's state moves from one
// thread to the other and back, and the readings are read all along.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/TestSounds.h"
#include "platform/backends/sdl/AudioBackend.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlClock.h"

namespace pads {
namespace {

// The test's steady time, which the device's callbacks are stamped with too.
const SdlClock clock;

double nowMs() { return clock.preciseMs(); }

// SDL's own calls, noting the device opened so that the test can take it away.
class RealBackend : public AudioBackend {
 public:
  bool init() override { return sdl_.init(); }
  void quit() override { sdl_.quit(); }
  SDL_AudioDeviceID open(const SDL_AudioSpec& want, SDL_AudioSpec& got) override {
    return opened = sdl_.open(want, got);
  }
  void resume(SDL_AudioDeviceID device) override { sdl_.resume(device); }
  void close(SDL_AudioDeviceID device) override { sdl_.close(device); }
  std::string error() override { return sdl_.error(); }
  std::string driver() override { return sdl_.driver(); }
  void quietLibraries() override { sdl_.quietLibraries(); }
  double callbackMs() const override { return sdl_.callbackMs(); }
  SDL_AudioDeviceID opened = 0;

 private:
  SdlAudioBackend sdl_{clock};
};


// Commits volume changes and reads the readings until `done` holds, with a generous deadline.
bool playUntil(Mixer& mixer, SdlAudioDevice& device, const std::vector<Playback>& pads,
               const std::function<bool()>& done) {
  const double deadline = nowMs() + 30000;
  for (int turn = 0; nowMs() < deadline; ++turn) {
    for (size_t i = 0; i < pads.size(); ++i) mixer.setVolume(pads[i], (turn + i) % 3 * 0.25);
    mixer.commit();
    (void)mixer.peak(pads[0]);
    (void)mixer.sounding();
    device.keepTime(nowMs());
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// SDL's dummy driver for the test's length, whatever the process had chosen.
struct DummyDriver {
  DummyDriver() {
    if (const char* before = std::getenv("SDL_AUDIODRIVER")) saved = before;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~DummyDriver() {
    if (saved.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
  }
  std::string saved;
};

TEST(SdlAudioDeviceThread, TheMixerGoesOnThroughALostDeviceAndItsReturn) {
  const DummyDriver driver;
  Mixer mixer;
  const Sound loop = test::positionSound(48000);
  std::vector<Playback> pads;
  for (int i = 0; i < 8; ++i) pads.push_back(mixer.start(test::added(mixer, loop), 0, 9999));
  mixer.commit();
  RealBackend backend;
  SdlAudioDevice device(mixer, backend, nullptr);
  device.start(nowMs());
  ASSERT_TRUE(device.playing()) << "SDL's dummy driver opens";

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A device that goes within a second of opening counts as failing at once: this one lasts.
    const double opened = nowMs();
    const int64_t from = mixer.position(pads[0]);
    EXPECT_TRUE(playUntil(mixer, device, pads, [&] {
      return mixer.position(pads[0]) != from && nowMs() > opened + 1100;
    })) << "the device thread renders";
    device.deviceRemoved(backend.opened, nowMs());
    ASSERT_FALSE(device.playing());
    const int64_t silentFrom = mixer.position(pads[0]);
    EXPECT_TRUE(playUntil(mixer, device, pads, [&] {
      return mixer.position(pads[0]) != silentFrom;
    })) << "the silent clock renders on this thread";
    device.deviceAdded(nowMs());
    ASSERT_TRUE(device.playing()) << "back";
  }
  EXPECT_FALSE(mixer.ended(pads[0]));
}

}  // namespace
}  // namespace pads
