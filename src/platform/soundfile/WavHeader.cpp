/*
 * Walks the chunks of a RIFF file in order, keeping the block size from the format chunk until the
 * data chunk's size can be divided by it.
 */
#include "platform/soundfile/WavHeader.h"

#include <array>
#include <cstring>
#include <fstream>

namespace pads {

namespace {

uint32_t littleEndian(const char* bytes, int size) {
  uint32_t value = 0;
  // Starting from the last byte makes it the highest one: 44 AC 00 00 gives 0xAC44, or 44100. The
  // cast keeps bytes above 127 from sign-extending.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

std::optional<int64_t> wavDeclaredFrames(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 12> riff{};
  if (!in.read(riff.data(), riff.size())) return std::nullopt;
  if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  uint32_t blockAlign = 0;
  std::array<char, 8> chunk{};
  while (in.read(chunk.data(), chunk.size())) {
    const uint32_t size = littleEndian(chunk.data() + 4, 4);
    if (std::memcmp(chunk.data(), "data", 4) == 0) {
      // Zero means no usable format chunk came before the data, and it must not reach the
      // division.
      if (blockAlign == 0 || size == 0xFFFFFFFFu) return std::nullopt;
      return size / blockAlign;
    }
    const std::streamoff skip = static_cast<std::streamoff>(size) + (size & 1);  // word aligned
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 16) {
      std::array<char, 16> format{};
      if (!in.read(format.data(), format.size())) return std::nullopt;
      blockAlign = littleEndian(format.data() + 12, 2);
      // The 16 bytes just read belong to the chunk, so an 18-byte one has 2 left to skip.
      in.seekg(skip - 16, std::ios::cur);
    } else {
      in.seekg(skip, std::ios::cur);
    }
  }
  return std::nullopt;
}

}  // namespace pads
