#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pads {

// The largest file the program reads: far beyond any sound or layout it needs, small enough
// that a stray file cannot take all memory.
inline constexpr std::uintmax_t kMaxAssetFileBytes = std::uintmax_t{1} << 30;

// Reads the whole of `file` (which may be empty) for a loader. Returns nullopt when there is
// no such file, for the loader to say what that means to it. Throws AssetError naming the file
// when it is there but cannot be used: "permission denied", "not a regular file", "too large:
// over 1 GiB", or "cannot be read (<the system's reason>)". Any thread; allocates.
std::optional<std::vector<std::byte>> readAssetFile(const std::filesystem::path& file);

}  // namespace pads
