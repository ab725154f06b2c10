/*
 * Finds each sound's file by trying the extensions in a fixed order, then decodes the files one
 * after another on the calling thread.
 */
#include "platform/backends/soundfile/SoundFolder.h"

#include <array>
#include <system_error>

#include "platform/ports/AssetError.h"
#include "platform/backends/soundfile/SoundLoader.h"

namespace pads {

namespace {

constexpr std::array<const char*, 3> kExtensions = {".wav", ".flac", ".ogg"};

}  // namespace

std::filesystem::path findSoundFile(const std::filesystem::path& folder, const std::string& name) {
  for (const char* extension : kExtensions) {
    std::filesystem::path file = folder / (name + extension);
    std::error_code error;
    // With an error code, exists returns false on failure instead of throwing, so the second test
    // stops an unreadable .wav from being passed over for a .flac.
    if (std::filesystem::exists(file, error) || error) return file;
  }
  throw AssetError(folder / name, "no sound file (tried " + name + ".wav, " + name + ".flac and " +
                                      name + ".ogg)");
}

std::vector<Sound> loadSoundFolder(const std::filesystem::path& folder,
                                   std::span<const std::string> names) {
  std::vector<Sound> sounds;
  for (const std::string& name : names) sounds.push_back(loadSound(findSoundFile(folder, name), name));
  return sounds;
}

}  // namespace pads
