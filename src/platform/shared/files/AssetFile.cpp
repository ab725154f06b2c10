/*
 * Reads a file in one go after checking, in this order, that it exists, is a regular file, opens
 * and is within the size limit. Absence is an empty result; every other failed check throws.
 */
#include "platform/shared/files/AssetFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "platform/ports/AssetError.h"

namespace pads {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string describe(std::error_code error) {
  if (error == std::errc::permission_denied) return "permission denied";
  return "cannot be read (" + error.message() + ")";
}

std::error_code lastError() {
  return {errno, std::generic_category()};
}

}  // namespace

std::optional<std::vector<std::byte>> readAssetFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // A missing file is let through to the exists() test, which returns nullopt for it.
  if (error && error != std::errc::no_such_file_or_directory)
    throw AssetError(file, describe(error));
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) throw AssetError(file, "not a regular file");

  // Cleared so that lastError() does not report an errno left by an earlier call.
  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.string().c_str(), "rb"));
  if (!in) throw AssetError(file, describe(lastError()));
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw AssetError(file, describe(error));
  // Tested before the buffer is allocated; a file of exactly 1 GiB still passes.
  if (size > kMaxAssetFileBytes) throw AssetError(file, "too large: over 1 GiB");

  std::vector<std::byte> bytes(size);
  // An empty file skips the read, and a short read counts as a failure, so no partial content is
  // returned.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size())
    throw AssetError(file, describe(lastError()));
  return bytes;
}

}  // namespace pads
