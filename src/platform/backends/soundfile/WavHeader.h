#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pads {

// The number of frames a RIFF/WAVE file's header promises: its data chunk's size over the
// format's block size. libsndfile quietly shortens a cut-off WAV to what is there, so this is
// how a truncated one is told from a short one. Empty when the bytes are not a plain RIFF/WAVE,
// the header is damaged, or the size is left open (streamed files). Reads only the chunk
// headers; app thread.
std::optional<int64_t> wavDeclaredFrames(std::span<const std::byte> file);

}  // namespace pads
