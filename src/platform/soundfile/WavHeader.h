#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace pads {

// The number of frames a RIFF/WAVE file's header promises: its data chunk's size over the
// format's block size. libsndfile quietly shortens a cut-off WAV to what is there, so this is
// how a truncated one is told from a short one. Empty when the file is not a plain RIFF/WAVE,
// the header is damaged, or the size is left open (streamed files). Reads a few bytes; app thread.
std::optional<int64_t> wavDeclaredFrames(const std::filesystem::path& file);

}  // namespace pads
