// Writing the pack to disk.
#pragma once

#include <filesystem>

#include "dsp.h"

namespace soundgen {

// Writes `audio` as 24-bit, 48 kHz stereo FLAC. Throws std::runtime_error naming the file
// and the reason if it cannot be written completely.
void writeFlac(const std::filesystem::path& path, const Stereo& audio);

}  // namespace soundgen
