#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/audio/Mixer.h"

namespace pads {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no output device (%s); running silent\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBlockFrames;
  want.callback = &SdlAudioDevice::render;
  want.userdata = &mixer_;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "audio: no output device (%s); running silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  std::fprintf(stderr, "audio: %s %d Hz, %d ch, float32, %d-frame buffer\n",
               SDL_GetCurrentAudioDriver(), got.freq, got.channels, got.samples);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::render(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                     bytes / static_cast<int>(sizeof(float) * kChannels));
}

void SdlAudioDevice::start(double nowMs) {
  started_ = true;
  startMs_ = nowMs;
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::keepTime(double nowMs) {
  if (device_ != 0 || !started_) return;
  const auto due = static_cast<int64_t>((nowMs - startMs_) * kSampleRate / 1000);
  while (silentFrames_ < due) {
    const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, due - silentFrames_));
    mixer_.render(scratch_.data(), n);
    silentFrames_ += n;
  }
}

void SdlAudioDevice::deviceRemoved(SDL_AudioDeviceID device, double nowMs) {
  if (device_ == 0 || device != device_) return;
  // Closing joins the device's thread, so the mixer is rendered from one thread at a time.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  startMs_ = nowMs;
  silentFrames_ = 0;
  std::fprintf(stderr, "audio: the output device is gone; running silent\n");
}

}  // namespace pads
