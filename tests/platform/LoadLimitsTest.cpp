// What the loaders refuse beyond plainly broken files: sounds and layouts outside the limits,
// and the inputs the fuzzers found. Each case writes one file and expects one exact message.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/backends/soundfile/SoundFiles.h"
#include "platform/backends/soundfile/SoundLoader.h"

namespace pads {
namespace {

using test::TempFolder;
using test::writeBytes;

std::string littleEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
  return out;
}

// An 8-bit PCM RIFF/WAVE file whose header declares `declaredFrames`, followed by `frames` of
// actual data.
std::string wav8(int channels, int rate, uint32_t declaredFrames, uint32_t frames) {
  const uint32_t block = static_cast<uint32_t>(channels);
  std::string fmt = littleEndian(1, 2) + littleEndian(block, 2) + littleEndian(rate, 4) +
                    littleEndian(rate * block, 4) + littleEndian(block, 2) + littleEndian(8, 2);
  std::string body = "WAVEfmt " + littleEndian(16, 4) + fmt + "data" +
                     littleEndian(declaredFrames * block, 4) + std::string(frames * block, '\x90');
  return "RIFF" + littleEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

std::function<void(const std::filesystem::path&)> bytes(std::string text) {
  return [text](const std::filesystem::path& file) { writeBytes(file, text); };
}

// A layout of the given elements (JSON objects, comma separated).
std::function<void(const std::filesystem::path&)> layoutOf(const std::string& elements) {
  return bytes(R"({"width": 100, "height": 100, "elements": [)" + elements + "]}");
}

TEST(LoadLimits, EachRefusalNamesTheFileAndWhatIsWrong) {
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> make;
    const char* message;  // after "<file>: "
  };
  const Case cases[] = {
      // Sounds. The long one declares eleven minutes and holds a fraction of a second.
      {"long.wav", bytes(wav8(1, 8000, 660 * 8000, 100)),
       "too long: 660 seconds (at most 10 minutes)"},
      {"nine-channels.wav", bytes(wav8(9, 48000, 10, 10)), "too many channels: 9 (at most 8)"},
      {"slow.wav", bytes(wav8(1, 4000, 10, 10)),
       "unsupported sample rate 4000 Hz (8000 to 192000 Hz are read)"},
      {"fast.wav", bytes(wav8(2, 384000, 10, 10)),
       "unsupported sample rate 384000 Hz (8000 to 192000 Hz are read)"},
      // Found by the sound fuzzer: one frame at a high rate resampled to no frame at all.
      {"one-frame.wav", bytes(wav8(2, 192000, 1, 1)), "holds no audio (under one frame at 48 kHz)"},

      // Layouts.
      {"negative.json", layoutOf(R"({"name": "a", "kind": "picture", "w": -5})"),
       "element 'a': 'w' must be a number from 0 to 100"},
      {"far.json", layoutOf(R"({"name": "a", "kind": "picture", "x": 1e20})"),
       "element 'a': 'x' must be a number from -16384 to 16384"},
      {"text-size.json", layoutOf(R"({"name": "a", "kind": "text", "look": {"textSize": -1}})"),
       "element 'a' look: 'textSize' must be a number from 0 to 100"},
      {"wide.json", bytes(R"({"width": 100000, "height": 10, "elements": []})"),
       "layout width and height must be positive, at most 16384"},
      // Found by the layout fuzzer: a number beyond a double escaped as a bare JSON error.
      {"infinite.json", bytes(R"({"width": 1e999, "height": 10, "elements": []})"),
       "not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
      // Found by the layout fuzzer: an empty name escaped as the scene's own error.
      {"empty-name.json", layoutOf(R"({"name": "", "kind": "picture"})"), "an element has no name"},
      {"orphan.json", layoutOf(R"({"name": "a", "kind": "picture", "parent": "nobody"})"),
       "element 'a' names parent 'nobody', which the layout lacks"},
      {"cycle.json", layoutOf(R"({"name": "a", "kind": "container", "parent": "c"},
                   {"name": "b", "kind": "container", "parent": "a"},
                   {"name": "c", "kind": "container", "parent": "b"})"),
       "element 'a' is its own ancestor: a -> c -> b -> a"},
      {"own-parent.json", layoutOf(R"({"name": "a", "kind": "container", "parent": "a"})"),
       "element 'a' is its own ancestor: a -> a"},
      {"late-parent.json",
       layoutOf(
           R"({"name": "a", "kind": "picture", "parent": "b"}, {"name": "b", "kind": "container"})"),
       "element 'a' names parent 'b', laid out after it (parents come first)"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const auto file = folder / c.file;
    c.make(file);
    try {
      if (file.extension() == ".json") {
        loadLayout(file);
      } else {
        loadSound(file, "bad");
      }
      ADD_FAILURE() << c.file << " loaded";
    } catch (const AssetError& error) {
      EXPECT_EQ(error.what(), file.string() + ": " + c.message);
    }
  }
}

}  // namespace
}  // namespace pads
