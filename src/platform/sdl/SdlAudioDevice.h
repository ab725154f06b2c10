#pragma once

#include <SDL_audio.h>

#include <array>
#include <cstdint>

#include "platform/audio/Sound.h"

namespace pads {

class Mixer;

// The mixer's way out: SDL's default output device at the program's format (48 kHz stereo
// float, 256-frame blocks; SDL converts if the hardware differs). The device's thread only
// calls Mixer::render. Without a device the program runs silent, and the main loop renders
// the mixer into a scratch buffer as time passes so positions, endings and meters still move.
// Opening reports the outcome once on stderr. App thread, but for the device's callback.
class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(Mixer& mixer);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Starts the sound (or the silent clock), at `nowMs` on the platform's clock.
  void start(double nowMs);
  // Without a device: renders what time has passed up to `nowMs`. Does nothing with one.
  void keepTime(double nowMs);
  // SDL_AUDIODEVICEREMOVED: when it is this program's device, goes on silent from `nowMs`.
  void deviceRemoved(SDL_AudioDeviceID device, double nowMs);

 private:
  static constexpr int kBlockFrames = 256;
  static void SDLCALL render(void* mixer, Uint8* stream, int bytes);

  Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  double startMs_ = 0;
  int64_t silentFrames_ = 0;
  std::array<float, kBlockFrames * kChannels> scratch_{};
};

}  // namespace pads
