/*
 * Two constant tables turn keyboard input into effects, one for live key codes and one for
 * recorded characters. A lookup scans its table from the top and returns the effect of the first
 * matching row, or a default KeyEffect, whose kind is None. The numberings differ, so a code must
 * go to its own table: comma is 188 live and 44 when recorded. Nothing here acts on a pad; the
 * caller carries the effect out.
 */
#include "keys/KeyMap.h"

namespace pads {
namespace {

using Kind = KeyEffect::Kind;

constexpr KeyEffect pad(int n) {
  return {Kind::Toggle, n};
}
constexpr KeyEffect kBd{Kind::Bd};

constexpr KeyRow kKeyMap[] = {
    {65, "A", pad(1)},
    {83, "S", pad(2)},
    {68, "D", pad(3)},
    {70, "F", pad(4)},
    {71, "G", pad(5)},
    {72, "H", pad(6)},
    {74, "J", pad(7)},
    {75, "K", pad(8)},
    {76, "L", pad(9)},
    {90, "Z", pad(10)},
    {88, "X", pad(11)},
    {67, "C", pad(12)},
    {86, "V", pad(13)},
    {66, "B", pad(14)},
    {78, "N", pad(15)},
    {77, "M", pad(16)},
    {188, ",", pad(17)},
    {190, ".", pad(18)},
    {81, "Q", pad(19)},
    {87, "W", pad(20)},
    {69, "E", pad(21)},
    {82, "R", pad(22)},
    {84, "T", pad(23)},
    {89, "Y", pad(24)},
    {85, "U", pad(25)},
    {73, "I", pad(26)},
    {79, "O", pad(27)},
    {49, "1", pad(28)},
    {191, "/", kBd},
    {186, ";", kBd},
    {50, "2", pad(29)},
    {51, "3", pad(30)},
    // Pad 31 gets the next digit, which no other row uses, so every pad has its key.
    {52, "4", pad(31)},
    {13, "Enter", {Kind::SilenceAll}},
    {32, "Space", {Kind::Resync}},
};

// Letters list both cases, so a release replays alike with or without Shift: 97 and 65 both toggle
// pad 1.
constexpr PlaybackRow kPlaybackMap[] = {
    {{97, 65}, pad(1)},
    {{115, 83}, pad(2)},
    {{100, 68}, pad(3)},
    {{102, 70}, pad(4)},
    {{103, 71}, pad(5)},
    {{104, 72}, pad(6)},
    {{106, 74}, pad(7)},
    {{107, 75}, pad(8)},
    {{108, 76}, pad(9)},
    {{122, 90}, pad(10)},
    {{120, 88}, pad(11)},
    {{99, 67}, pad(12)},
    {{118, 86}, pad(13)},
    {{98, 66}, pad(14)},
    {{110, 78}, pad(15)},
    {{109, 77}, pad(16)},
    {{44, 0}, pad(17)},
    {{46, 0}, pad(18)},
    {{113, 81}, pad(19)},
    {{119, 87}, pad(20)},
    {{101, 69}, pad(21)},
    {{114, 82}, pad(22)},
    {{116, 84}, pad(23)},
    {{121, 89}, pad(24)},
    {{117, 85}, pad(25)},
    {{105, 73}, pad(26)},
    {{111, 79}, pad(27)},
    {{112, 80}, pad(28)},
    {{47, 0}, kBd},
    {{59, 0}, kBd},
    // The digits 2 and 3 replay the pads they switch live.
    {{50, 0}, pad(29)},
    {{51, 0}, pad(30)},
    // A recorded 1 switches pad 31, and so does a recorded 4, pad 31's own key.
    {{49, 0}, pad(31)},
    {{52, 0}, pad(31)},
    {{13, 0}, {Kind::SilencePads}},
    {{32, 0}, {Kind::Resync}},
};

}  // namespace

// The view points at a constant with static storage, so it stays valid for the whole run.
std::span<const KeyRow> keyMap() {
  return kKeyMap;
}

KeyEffect liveEffect(int keyCode) {
  for (const KeyRow& row : kKeyMap)
    if (row.keyCode == keyCode) return row.effect;
  return {};
}

KeyEffect playbackEffect(unsigned charCode) {
  // Zero also fills the unused second slots, so without this test a key that types nothing would
  // match the comma row and toggle pad 17.
  if (charCode == 0) return {};
  for (const PlaybackRow& row : kPlaybackMap)
    if (row.codes[0] == charCode || row.codes[1] == charCode) return row.effect;
  return {};
}

}  // namespace pads
