#include "platform/backends/sdl/MidiModule.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace pads {
namespace {

// Whether a MIDI system may answer here, asked without loading its libraries: ALSA's sequencer
// device, a JACK server's socket where JACK's clients look for it (JACK 2's
// /dev/shm/jack_<server>_<uid>_0, JACK 1's folder /dev/shm/jack-<uid>/<server>), or PipeWire's.
// A socket left behind by a server that died only costs loading the module, which then asks the
// server itself.
bool midiSystemHere() {
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  const std::string name = server && *server ? server : "default";
  const std::string uid = std::to_string(getuid());
  if (fs::exists("/dev/shm/jack_" + name + "_" + uid + "_0", error) ||
      fs::exists("/dev/shm/jack-" + uid + "/" + name, error))
    return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return fs::exists(fs::path(runtime) / "pipewire-0", error);
  return false;
}

void off(const std::string& why) {
  std::fprintf(stderr, "looppads: no MIDI (%s): pad controllers are off\n", why.c_str());
}

}  // namespace

std::unique_ptr<MidiControllers> openMidiControllers(const std::string& clientName,
                                                     std::function<void()> wake) {
#ifndef LOOPPADS_MIDI_MODULE
  (void)clientName;
  (void)wake;
  std::fprintf(stderr, "looppads: built without MIDI: pad controllers are off\n");
  return nullptr;
#else
  if (!midiSystemHere()) {
    off("no JACK server, no ALSA sequencer");
    return nullptr;
  }
  // Only the module beside the program, by its full path: nothing in the environment chooses
  // what is loaded.
  char* base = SDL_GetBasePath();
  if (!base) {
    off(std::string("cannot find the program's folder: ") + SDL_GetError());
    return nullptr;
  }
  const std::filesystem::path module = std::filesystem::path(base) / LOOPPADS_MIDI_MODULE;
  SDL_free(base);
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto open = handle ? reinterpret_cast<OpenMidiControllers>(
                                 dlsym(handle, kOpenMidiControllers))
                           : nullptr;
  if (!open) {
    const char* why = dlerror();
    off("cannot load " + module.string() + ": " + (why ? why : "no entry point"));
    if (handle) dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<MidiControllers>(open(clientName, std::move(wake)));
#endif
}

}  // namespace pads
