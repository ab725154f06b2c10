#include "platform/soundfile/SoundFolder.h"

#include <array>
#include <system_error>

#include "platform/AssetError.h"
#include "platform/soundfile/SoundLoader.h"

namespace pads {

namespace {

constexpr std::array<const char*, 3> kExtensions = {".wav", ".flac", ".ogg"};

}  // namespace

std::vector<Sound> loadSoundFolder(const std::filesystem::path& folder,
                                   std::span<const std::string> names) {
  std::vector<Sound> sounds;
  for (const std::string& name : names) {
    bool found = false;
    for (const char* extension : kExtensions) {
      const std::filesystem::path file = folder / (name + extension);
      // A file that cannot even be looked at (a folder without permission) is not skipped:
      // loading it says why.
      std::error_code error;
      if (!std::filesystem::exists(file, error) && !error) continue;
      sounds.push_back(loadSound(file, name));
      found = true;
      break;
    }
    if (!found) {
      throw AssetError(folder / name, "no sound file (tried " + name + ".wav, " + name +
                                          ".flac and " + name + ".ogg)");
    }
  }
  return sounds;
}

}  // namespace pads
