/*
 * Keeps the mixer advancing, by a device's callback or, without one, by the clock. device_ decides
 * which: while it is 0, keepTime() renders into scratch_ and retries the output; otherwise the
 * callback does the rendering. start() must come first, since neither the silent clock nor a
 * device runs before it.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/Mixer.h"

namespace pads {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer, AudioBackend& backend)
    : mixer_(mixer), backend_(backend) {
  initialised_ = backend_.init();
  // Without a driver nothing can come back; with one, a device may appear later.
  if (!initialised_ || !open("audio:")) {
    std::fprintf(stderr, "audio: no output device (%s); running silent\n",
                 backend_.error().c_str());
  }
}

SdlAudioDevice::~SdlAudioDevice() {
  // The device closes before the subsystem it belongs to quits.
  if (device_ != 0) backend_.close(device_);
  if (initialised_) backend_.quit();
}

bool SdlAudioDevice::open(const char* what) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBlockFrames;
  want.callback = &SdlAudioDevice::render;
  want.userdata = &mixer_;
  SDL_AudioSpec got{};
  device_ = backend_.open(want, got);
  if (device_ == 0) return false;
  std::fprintf(stderr, "%s %s %d Hz, %d ch, float32, %d-frame buffer\n", what,
               backend_.driver().c_str(), got.freq, got.channels, got.samples);
  // SDL opens devices paused, so one that comes back after start() has to be resumed here.
  if (started_) backend_.resume(device_);
  return true;
}

void SDLCALL SdlAudioDevice::render(void* mixer, Uint8* stream, int bytes) {
  // SDL counts bytes, the mixer frames: 2048 bytes of stereo float are 2048 / 8 = 256 frames.
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                     bytes / static_cast<int>(sizeof(float) * kChannels));
}

void SdlAudioDevice::start(double nowMs) {
  started_ = true;
  silentSinceMs_ = nowMs;
  lastTryMs_ = nowMs;
  if (device_ != 0) backend_.resume(device_);
}

void SdlAudioDevice::keepTime(double nowMs) {
  if (device_ != 0 || !started_) return;
  // Counted from the start of the silence, so fractions of a frame do not add up over many calls.
  // At 48 kHz, 10 ms are 480 frames, rendered as 256 and 224.
  const auto due = static_cast<int64_t>((nowMs - silentSinceMs_) * kSampleRate / 1000);
  while (silentFrames_ < due) {
    const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, due - silentFrames_));
    mixer_.render(scratch_.data(), n);
    silentFrames_ += n;
  }
  if (initialised_ && nowMs - lastTryMs_ >= kRetryMs) {
    lastTryMs_ = nowMs;
    open("audio: output device back:");
  }
}

void SdlAudioDevice::deviceRemoved(SDL_AudioDeviceID device, double nowMs) {
  if (device_ == 0 || device != device_) return;
  // Closing joins the device's thread, so the mixer is rendered from one thread at a time.
  backend_.close(device_);
  device_ = 0;
  silentSinceMs_ = nowMs;
  lastTryMs_ = nowMs;
  // The frame count restarts together with silentSinceMs_, which it is measured against.
  silentFrames_ = 0;
  std::fprintf(stderr, "audio: the output device is gone; running silent\n");
}

void SdlAudioDevice::deviceAdded(double nowMs) {
  if (device_ != 0 || !initialised_) return;
  keepTime(nowMs);  // the silent clock catches up to the moment the device takes over
  // keepTime() may itself have opened the device, and a second open would lose the first one's id.
  if (device_ == 0) {
    lastTryMs_ = nowMs;
    open("audio: output device back:");
  }
}

}  // namespace pads
