#pragma once

#include <filesystem>
#include <span>
#include <string>

#include <vector>

#include "platform/audio/Sound.h"

namespace pads {

// Loads `names` from `folder`, in their order: for each name the first of name.wav, name.flac
// and name.ogg that exists. Throws AssetError naming the file when one is missing, unreadable
// or bad. Any thread; reads and decodes every file, so it takes a while.
std::vector<Sound> loadSoundFolder(const std::filesystem::path& folder,
                                   std::span<const std::string> names);

}  // namespace pads
