#include "platform/backends/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cstdio>

#include "platform/shared/audio/Mixer.h"

namespace pads {
namespace {

constexpr int kFewestFrames = 64;
constexpr int kMostFrames = 8192;

// A whole number of frames from kFewestFrames to kMostFrames, digits only; 0 otherwise.
int framesFrom(const char* text) {
  int frames = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return 0;
    frames = frames * 10 + (*c - '0');
    if (frames > kMostFrames) return 0;
  }
  return frames >= kFewestFrames ? frames : 0;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(Mixer& mixer, AudioBackend& backend, const char* framesByHand)
    : mixer_(mixer), backend_(backend) {
  if (framesByHand && *framesByHand) {
    if (const int frames = framesFrom(framesByHand)) {
      bufferFrames_ = frames;
      byHand_ = true;
    } else {
      std::fprintf(stderr, "audio: %s=%s is not a frame count from %d to %d; using %d\n",
                   kFramesVariable, framesByHand, kFewestFrames, kMostFrames, kDefaultFrames);
    }
  }
  initialised_ = backend_.init();
  if (initialised_ && open(0)) {
    say("");
    everPlayed_ = true;
  } else {
    std::fprintf(stderr, "audio: no output device (%s); running silent, trying again every 0.5 s\n",
                 backend_.error().c_str());
  }
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) backend_.close(device_);
  if (initialised_) backend_.quit();
}

void SdlAudioDevice::say(const std::string& what) const {
  std::fprintf(stderr, "audio: %s%s%s %d Hz, %d ch, float32, %d-frame buffer\n", what.c_str(),
               what.empty() ? "" : " ", driver_.c_str(), got_.freq, got_.channels, got_.samples);
}

bool SdlAudioDevice::open(double nowMs) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = static_cast<Uint16>(bufferFrames_);
  want.callback = &SdlAudioDevice::render;
  want.userdata = this;
  got_ = SDL_AudioSpec{};
  device_ = backend_.open(want, got_);
  if (device_ == 0) return false;
  driver_ = backend_.driver();
  openedMs_ = nowMs;
  lasted_ = false;
  // A file or nothing at all has no deadline to miss.
  hasClock_ = driver_ != "disk" && driver_ != "dummy";
  watched_ = !byHand_ && got_.samples < kMaxGrownFrames && hasClock_;
  underruns_.restart();
  if (started_) backend_.resume(device_);
  return true;
}

bool SdlAudioDevice::restart(double nowMs) {
  if (initialised_) backend_.quit();
  // Every failure was said as it happened: a retry that fails says nothing, nor do the
  // libraries.
  backend_.quietLibraries();
  initialised_ = backend_.init();
  return initialised_ && open(nowMs);
}

void SdlAudioDevice::announce() {
  say(everPlayed_ ? "output device back:" : "output device found:");
  everPlayed_ = true;
}

void SdlAudioDevice::goSilent(double nowMs) {
  silentSinceMs_ = nowMs;
  silentFrames_ = 0;
}

void SDLCALL SdlAudioDevice::render(void* self, Uint8* stream, int bytes) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
  const double askedMs = device.backend_.callbackMs();
  device.mixer_.render(reinterpret_cast<float*>(stream), frames);
  // This thread is the only writer.
  device.taken_.write(device.taken_.read().frames + frames, askedMs);
}

std::optional<SdlAudioDevice::Reading> SdlAudioDevice::reading() const {
  // A file or nothing at all keeps no time of its own: the disk driver's pace is a rounded
  // sleep.
  if (device_ != 0 && !hasClock_) return std::nullopt;
  const Taken taken = taken_.read();
  return Reading{taken.frames, taken.ms};
}

void SdlAudioDevice::start(double nowMs) {
  started_ = true;
  goSilent(nowMs);
  nextTryMs_ = nowMs + pauseMs_;
  openedMs_ = nowMs;
  if (device_ != 0) backend_.resume(device_);
}

void SdlAudioDevice::keepTime(double nowMs) {
  if (!started_) return;
  if (device_ != 0) {
    noteLasting(nowMs);
    watchUnderruns(nowMs);
    return;
  }
  const auto due = static_cast<int64_t>((nowMs - silentSinceMs_) * kSampleRate / 1000);
  while (silentFrames_ < due) {
    const int n = static_cast<int>(std::min<int64_t>(kScratchFrames, due - silentFrames_));
    mixer_.render(scratch_.data(), n);
    silentFrames_ += n;
    // No callback runs while no device is open.
    taken_.write(taken_.read().frames + n, nowMs);
  }
  if (nowMs < nextTryMs_) return;
  nextTryMs_ = nowMs + pauseMs_;
  // After failures at once, a device is said to be back once it has lasted.
  if (restart(nowMs) && !pausing()) announce();
}

std::optional<double> SdlAudioDevice::nextDueMs() const {
  if (!started_) return std::nullopt;
  if (device_ == 0) return nextTryMs_;
  if (!lasted_ && pausing()) return openedMs_ + kLastsMs;
  return std::nullopt;
}

void SdlAudioDevice::noteLasting(double nowMs) {
  if (lasted_ || nowMs - openedMs_ < kLastsMs) return;
  lasted_ = true;
  if (pausing()) {
    pauseMs_ = kRetryMs;
    announce();
  }
}

void SdlAudioDevice::watchUnderruns(double nowMs) {
  if (!watched_) return;
  const Taken taken = taken_.read();
  if (!underruns_.ranDry(nowMs, taken.frames, taken.ms)) return;
  const int ranDryAt = got_.samples;
  bufferFrames_ = std::min(std::max<int>(bufferFrames_, got_.samples) * 2, kMaxGrownFrames);
  // Closing joins the device's thread, so the mixer is rendered from one thread at a time.
  backend_.close(device_);
  device_ = 0;
  if (open(nowMs)) {
    say("the output ran dry at " + std::to_string(ranDryAt) + " frames; buffer grown:");
    return;
  }
  goSilent(nowMs);
  pauseMs_ = kRetryMs;
  nextTryMs_ = nowMs + pauseMs_;
  std::fprintf(stderr,
               "audio: the output device did not open again (%s); running silent, trying again "
               "every 0.5 s\n",
               backend_.error().c_str());
}

void SdlAudioDevice::deviceRemoved(SDL_AudioDeviceID device, double nowMs) {
  if (device_ == 0 || device != device_) return;
  noteLasting(nowMs);
  // Closing joins the device's thread, so the mixer is rendered from one thread at a time.
  backend_.close(device_);
  device_ = 0;
  goSilent(nowMs);
  if (lasted_) {
    pauseMs_ = kRetryMs;
    std::fprintf(stderr,
                 "audio: the output device is gone; running silent, trying again every 0.5 s\n");
  } else if (pausing()) {
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
  } else {
    pauseMs_ = kFirstPauseMs;
    std::fprintf(stderr,
                 "audio: the output device failed within a second of opening; running silent, "
                 "trying again in 1 s, then after twice the pause each time it fails so, up to "
                 "10 s\n");
  }
  nextTryMs_ = nowMs + pauseMs_;
}

void SdlAudioDevice::deviceAdded(double nowMs) {
  if (device_ != 0 || !initialised_ || pausing()) return;
  keepTime(nowMs);  // the silent clock catches up to the moment the device takes over
  if (device_ == 0 && initialised_ && open(nowMs)) announce();
}

}  // namespace pads
