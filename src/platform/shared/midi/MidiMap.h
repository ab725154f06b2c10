#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace pads {

// Which note and which control change of a pad controller belong to each of the 31 pads, and
// the channel the pads' lights go out on. Read from a small file next to the layout (JSON):
//
//   { "channel": 1,
//     "notes":    [36, 37, ..., 66],
//     "controls": [1, 2, ..., 31] }
//
// "notes" and "controls" list pads 1 to 31 in order, 31 entries each: a number from 0 to 127,
// or null where the pad has none. No note or control serves two pads. "channel" is 1 to 16.
// Messages are read on every channel. An empty map (made with no file) maps nothing.
struct MidiMap {
  std::array<std::optional<int>, 31> notes{};
  std::array<std::optional<int>, 31> controls{};
  int channel = 1;

  // The pad (1 to 31) a note or a control change belongs to, or 0 for none.
  int padForNote(int note) const { return find(notes, note); }
  int padForControl(int control) const { return find(controls, control); }

 private:
  static int find(const std::array<std::optional<int>, 31>& list, int number) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == number) return static_cast<int>(i) + 1;
    return 0;
  }
};

// Throw AssetError naming the file and what is wrong.
MidiMap loadMidiMap(const std::filesystem::path& file);
MidiMap parseMidiMap(std::string_view text, const std::filesystem::path& file);

}  // namespace pads
