#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/Sound.h"

namespace pads {

// The sounds the program plays, by name, decoded before the audio device starts.
// Load once, then read only; the sounds' addresses stay fixed for the library's life.
class SoundLibrary {
 public:
  // Loads `names` from `folder`: for each name the first of name.wav, name.flac and name.ogg
  // that exists. Throws AssetError naming the file when one is missing, unreadable or bad.
  static SoundLibrary load(const std::filesystem::path& folder, std::span<const std::string> names);

  void add(Sound sound);
  // The sound called `name`; throws std::out_of_range when there is none.
  const Sound& get(std::string_view name) const;

 private:
  std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace pads
