/*
 * Turns the JSON text of a controller map into a MidiMap, or throws at the first thing wrong.
 * loadMidiMap reads the file's bytes and passes them to parseMidiMap, which hands the text to
 * parseJsonAsset with parse as the step that builds the map. The checks in parse and padList throw
 * AssetProblem with only the message, since they are not given the file's path.
 */
#include "platform/shared/midi/MidiMap.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/shared/files/AssetFile.h"
#include "platform/shared/files/JsonAsset.h"

namespace pads {
namespace {

using nlohmann::json;

// One of the two lists: 31 numbers from 0 to 127 or nulls, none twice.
std::array<std::optional<int>, 31> padList(const json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it == doc.end()) throw AssetProblem{std::string("'") + key + "' is missing"};
  if (!it->is_array()) throw AssetProblem{std::string("'") + key + "' is not a list"};
  if (it->size() != 31)
    throw AssetProblem{std::string("'") + key + "' lists " + std::to_string(it->size()) +
                       " pads, not 31"};
  std::array<std::optional<int>, 31> list{};
  // The pad that took each number, counted from 1 so that 0 can mean free. With notes 36, 36 the
  // first pad sets padOf[36] to 1, and the second finds that 1 and is refused.
  std::array<int, 128> padOf{};
  for (size_t i = 0; i < 31; ++i) {
    const json& v = (*it)[i];
    const std::string where =
        std::string("'") + key + "' of pad " + std::to_string(i + 1);
    if (v.is_null()) continue;
    // Read as 64 bits, so that 4294967332 is refused and not cut down to 36. The range also keeps
    // the index into padOf valid.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 127)
      throw AssetProblem{where + " must be a whole number from 0 to 127, or null"};
    const int number = v.get<int>();
    if (padOf[static_cast<size_t>(number)] != 0)
      throw AssetProblem{where + " is " + std::to_string(number) + ", as it is of pad " +
                         std::to_string(padOf[static_cast<size_t>(number)])};
    padOf[static_cast<size_t>(number)] = static_cast<int>(i) + 1;
    list[i] = number;
  }
  return list;
}

MidiMap parse(const json& doc) {
  if (!doc.is_object()) throw AssetProblem{"the controller map is not a JSON object"};
  MidiMap map;
  map.notes = padList(doc, "notes");
  map.controls = padList(doc, "controls");
  if (const auto it = doc.find("channel"); it != doc.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 16)
      throw AssetProblem{"'channel' must be a whole number from 1 to 16"};
    map.channel = it->get<int>();
  }
  return map;
}

}  // namespace

MidiMap parseMidiMap(std::string_view text, const std::filesystem::path& file) {
  return parseJsonAsset(text, file, parse);
}

MidiMap loadMidiMap(const std::filesystem::path& file) {
  const std::optional<std::vector<std::byte>> bytes = readAssetFile(file);
  if (!bytes) throw AssetError(file, "cannot open the controller map");
  return parseMidiMap(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
}

}  // namespace pads
