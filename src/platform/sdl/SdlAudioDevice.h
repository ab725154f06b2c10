#pragma once

#include <SDL_audio.h>

#include <array>
#include <cstdint>

#include "platform/audio/Sound.h"
#include "platform/sdl/AudioBackend.h"

namespace pads {

class Mixer;

// The mixer's way out: the default output device at the program's format (48 kHz stereo
// float, 256-frame blocks; SDL converts if the hardware differs). The device's thread only
// calls Mixer::render.
//
// Without a device (none at start, or the one in use removed) the program runs silent: the
// main loop renders the mixer into a scratch buffer as time passes, so positions, endings and
// meters still move. While silent it opens the default output again as soon as an output
// device is added, and tries on its own every half second for drivers that announce none, so
// the sound comes back within a second of a device appearing, the loops going on from where
// the mixer stands. Each change is one line on stderr.
// App thread, but for the device's callback.
class SdlAudioDevice {
 public:
  // Starts the audio subsystem and opens the default output, paused. `backend` must outlive
  // the device.
  SdlAudioDevice(Mixer& mixer, AudioBackend& backend);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Starts the sound (or the silent clock), at `nowMs` on the platform's clock.
  void start(double nowMs);
  // Without a device: renders what time has passed up to `nowMs`, and every half second tries
  // to open the default output again. Does nothing with one.
  void keepTime(double nowMs);
  // SDL_AUDIODEVICEREMOVED: when it is this program's device, goes on silent from `nowMs`.
  void deviceRemoved(SDL_AudioDeviceID device, double nowMs);
  // SDL_AUDIODEVICEADDED for an output: when silent, opens the default output at once.
  void deviceAdded(double nowMs);

  bool playing() const { return device_ != 0; }

 private:
  static constexpr int kBlockFrames = 256;
  static constexpr double kRetryMs = 500;
  static void SDLCALL render(void* mixer, Uint8* stream, int bytes);
  // Opens the default output (and resumes it once started); false, saying nothing, when none.
  bool open(const char* what);

  Mixer& mixer_;
  AudioBackend& backend_;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  double silentSinceMs_ = 0;
  double lastTryMs_ = 0;
  int64_t silentFrames_ = 0;
  std::array<float, kBlockFrames * kChannels> scratch_{};
};

}  // namespace pads
