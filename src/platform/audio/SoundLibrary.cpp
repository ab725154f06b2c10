/*
 * Loads named sounds from a folder into a map and looks them up there. For each name, load() takes
 * the first file found in the order of kExtensions, so a .wav wins over an .ogg; a name without a
 * file ends the whole load with an AssetError. add() files a sound under its own name, replacing
 * one already there, and get() throws for an unknown name.
 */
#include "platform/audio/SoundLibrary.h"

#include <array>
#include <stdexcept>
#include <system_error>

#include "platform/AssetError.h"
#include "platform/audio/SoundLoader.h"

namespace pads {

namespace {

constexpr std::array<const char*, 3> kExtensions = {".wav", ".flac", ".ogg"};

}  // namespace

SoundLibrary SoundLibrary::load(const std::filesystem::path& folder,
                                std::span<const std::string> names) {
  SoundLibrary library;
  for (const std::string& name : names) {
    bool found = false;
    for (const char* extension : kExtensions) {
      const std::filesystem::path file = folder / (name + extension);
      // A file that cannot even be looked at (a folder without permission) is not skipped:
      // loading it says why.
      std::error_code error;
      if (!std::filesystem::exists(file, error) && !error) continue;
      library.add(loadSound(file, name));
      found = true;
      break;
    }
    if (!found) {
      // The message spells out the extensions by hand, so it has to change along with kExtensions.
      throw AssetError(folder / name, "no sound file (tried " + name + ".wav, " + name +
                                          ".flac and " + name + ".ogg)");
    }
  }
  return library;
}

void SoundLibrary::add(Sound sound) {
  // Copied, not moved out, so the stored sound keeps its name as well as the key.
  std::string name = sound.name;
  sounds_.insert_or_assign(std::move(name), std::move(sound));
}

const Sound& SoundLibrary::get(std::string_view name) const {
  const auto found = sounds_.find(name);
  if (found == sounds_.end()) throw std::out_of_range("no sound called " + std::string(name));
  return found->second;
}

}  // namespace pads
