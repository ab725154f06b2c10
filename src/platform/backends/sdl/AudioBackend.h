#pragma once

#include <SDL_audio.h>

#include <string>

namespace pads {

class SdlClock;

// The SDL audio calls behind SdlAudioDevice, so that a test can stand in for the sound card,
// take it away, bring it back, and make it fail. App thread only; the callback given in open()
// runs on the device's own thread from resume() until close() returns.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts the audio subsystem, choosing its driver; false when no driver starts (a named one
  // that cannot, or none at all). After quit() it may be started again, and may then choose
  // another driver (a sound server that has appeared since).
  virtual bool init() = 0;
  virtual void quit() = 0;
  // Opens the default output paused, asking for `want` and filling in `got`; 0 when none.
  virtual SDL_AudioDeviceID open(const SDL_AudioSpec& want, SDL_AudioSpec& got) = 0;
  virtual void resume(SDL_AudioDeviceID device) = 0;
  // Closes the device; its callback is not running and never runs again once this returns.
  virtual void close(SDL_AudioDeviceID device) = 0;
  // Why the last call failed, and the driver's name, for the log lines.
  virtual std::string error() = 0;
  virtual std::string driver() = 0;
  // From now on holds back the lines that SDL's audio drivers and the libraries under them
  // write to stderr by themselves (ALSA several for every failed open, the disk driver two
  // for every open), so that retries say nothing the program has not said once. Called while
  // the subsystem is stopped.
  virtual void quietLibraries() = 0;
  // The steady time on the platform's clock, in milliseconds: when the device asked for the
  // block being rendered. Called from the device's thread, in the callback: wait-free, and
  // allocates nothing.
  virtual double callbackMs() const = 0;
};

// The real SDL calls.
class SdlAudioBackend final : public AudioBackend {
 public:
  // `clock` must outlive the backend.
  explicit SdlAudioBackend(const SdlClock& clock) : clock_(clock) {}
  bool init() override;
  void quit() override;
  SDL_AudioDeviceID open(const SDL_AudioSpec& want, SDL_AudioSpec& got) override;
  void resume(SDL_AudioDeviceID device) override;
  void close(SDL_AudioDeviceID device) override;
  std::string error() override;
  std::string driver() override;
  void quietLibraries() override;
  double callbackMs() const override;

 private:
  const SdlClock& clock_;
  bool quiet_ = false;
};

}  // namespace pads
