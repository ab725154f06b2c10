#include "platform/backends/sdl/AudioBackend.h"

#include <SDL.h>

#include <string>

#include "platform/backends/sdl/SdlClock.h"

namespace pads {
namespace {

#ifdef __linux__
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

bool SdlAudioBackend::init() {
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void SdlAudioBackend::quit() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID SdlAudioBackend::open(const SDL_AudioSpec& want, SDL_AudioSpec& got) {
  return SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

void SdlAudioBackend::resume(SDL_AudioDeviceID device) {
  SDL_PauseAudioDevice(device, 0);
}

void SdlAudioBackend::close(SDL_AudioDeviceID device) {
  SDL_CloseAudioDevice(device);
}

double SdlAudioBackend::callbackMs() const {
  return clock_.preciseMs();
}

std::string SdlAudioBackend::error() {
  return SDL_GetError();
}

std::string SdlAudioBackend::driver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "none";
}

void SdlAudioBackend::quietLibraries() {
  if (quiet_) return;
  quiet_ = true;
  // SDL's own audio lines too: the disk driver's notice that it writes to a file comes with
  // every open.
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
#ifdef __linux__
  // ALSA's error handler is a global of the library, so it is set in the copy that SDL uses
  // for its ALSA driver. This handle is never closed: the library and the handler outlive
  // SDL's unloading it when the subsystem stops.
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  const std::string reason = SDL_GetError();
  if (void* alsa = SDL_LoadObject("libasound.so.2")) {
    if (auto set = reinterpret_cast<int (*)(ErrorHandler)>(
            SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
      set(&ignoreAlsaError);
  }
  SDL_SetError("%s", reason.c_str());  // the last failure's reason is still the one given
#endif
}

}  // namespace pads
