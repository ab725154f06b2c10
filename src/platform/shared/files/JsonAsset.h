#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/ports/AssetError.h"

namespace pads {

// What a loader finds wrong in a JSON file's content, in words for the user; thrown from
// inside a `parseJsonAsset` build, it becomes an AssetError naming the file.
struct AssetProblem {
  std::string problem;
};

// Parses `text`, the content of `file`, as JSON and returns what `build` makes of the
// document. Throws AssetError naming the file: "not valid JSON: <the parser's reason>" where
// the text is not JSON, the problem of an AssetProblem that `build` throws, or "malformed:
// <the library's reason>" for a JSON exception it lets out. Any thread; allocates.
template <typename Build>
auto parseJsonAsset(std::string_view text, const std::filesystem::path& file, Build&& build) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // A syntax error, or a number too large for a double (nlohmann's out_of_range).
    throw AssetError(file, std::string("not valid JSON: ") + e.what());
  }
  try {
    return build(doc);
  } catch (const AssetProblem& bad) {
    throw AssetError(file, bad.problem);
  } catch (const nlohmann::json::exception& e) {
    throw AssetError(file, std::string("malformed: ") + e.what());
  }
}

}  // namespace pads
