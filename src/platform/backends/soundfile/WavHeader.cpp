/*
 * Walks the chunks after the 12-byte RIFF header, remembers the block size from the format chunk
 * and divides the data chunk's size by it.
 */
#include "platform/backends/soundfile/WavHeader.h"

#include <cstring>

namespace pads {

namespace {

uint32_t littleEndian(const std::byte* bytes, int size) {
  uint32_t value = 0;
  // Starts from the last byte, the most significant: 04 00 gives 4.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint32_t>(bytes[i]);
  return value;
}

bool tagIs(const std::byte* bytes, const char* tag) {
  return std::memcmp(bytes, tag, 4) == 0;
}

}  // namespace

std::optional<int64_t> wavDeclaredFrames(std::span<const std::byte> file) {
  if (file.size() < 12 || !tagIs(file.data(), "RIFF") || !tagIs(file.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  uint32_t blockAlign = 0;
  // 64-bit positions: a chunk size near 4 GiB must not wrap around.
  for (uint64_t at = 12; at + 8 <= file.size();) {
    const std::byte* chunk = file.data() + at;
    const uint32_t size = littleEndian(chunk + 4, 4);
    if (tagIs(chunk, "data")) {
      // A block size still 0 means no usable format chunk came first, and dividing by it must not
      // happen.
      if (blockAlign == 0 || size == 0xFFFFFFFFu) return std::nullopt;
      return size / blockAlign;
    }
    if (tagIs(chunk, "fmt ") && size >= 16) {
      if (at + 8 + 16 > file.size()) return std::nullopt;
      blockAlign = littleEndian(chunk + 8 + 12, 2);
    }
    // A 5-byte chunk advances by 8 + 5 + 1 = 14.
    at += 8 + static_cast<uint64_t>(size) + (size & 1);  // chunks are word aligned
  }
  return std::nullopt;
}

}  // namespace pads
