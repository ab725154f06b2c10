#pragma once

#include <filesystem>
#include <span>
#include <string>

#include <vector>

#include "platform/shared/audio/Sound.h"

namespace pads {

// The file of sound `name` in `folder`: the first of name.wav, name.flac and name.ogg that
// exists (or cannot even be looked at, so that reading it says why). Throws AssetError when
// there is none. Any thread.
std::filesystem::path findSoundFile(const std::filesystem::path& folder, const std::string& name);

// Loads `names` from `folder`, in their order: for each name the first of name.wav, name.flac
// and name.ogg that exists. Throws AssetError naming the file when one is missing, unreadable
// or bad. Any thread; reads and decodes every file, so it takes a while.
std::vector<Sound> loadSoundFolder(const std::filesystem::path& folder,
                                   std::span<const std::string> names);

}  // namespace pads
