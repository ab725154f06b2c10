#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pads {

// A file the program needs is missing, unreadable or malformed, or the layout lacks an element.
// what() names the file or element and what is wrong, ready for the user.
class AssetError : public std::runtime_error {
 public:
  AssetError(const std::filesystem::path& file, const std::string& problem)
      : std::runtime_error(file.string() + ": " + problem) {}
};

}  // namespace pads
