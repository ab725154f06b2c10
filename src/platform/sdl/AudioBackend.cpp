/*
 * Passes the audio device's requests straight to SDL and keeps no state of its own.
 */
#include "platform/sdl/AudioBackend.h"

#include <SDL.h>

namespace pads {

bool SdlAudioBackend::init() {
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void SdlAudioBackend::quit() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID SdlAudioBackend::open(const SDL_AudioSpec& want, SDL_AudioSpec& got) {
  // Null asks for the default device and 0 for output; only the buffer size in `got` may differ
  // from `want`.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

void SdlAudioBackend::resume(SDL_AudioDeviceID device) {
  SDL_PauseAudioDevice(device, 0);
}

void SdlAudioBackend::close(SDL_AudioDeviceID device) {
  SDL_CloseAudioDevice(device);
}

std::string SdlAudioBackend::error() {
  return SDL_GetError();
}

std::string SdlAudioBackend::driver() {
  const char* name = SDL_GetCurrentAudioDriver();
  // SDL gives null while no audio driver is initialised.
  return name ? name : "none";
}

}  // namespace pads
