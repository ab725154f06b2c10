/*
 * Tests the parsing of a controller map, which assigns MIDI notes and controls to 31 pads. Each
 * list holds one entry per pad in pad order, and lookups go the other way, from a number to a pad
 * counted from 1, with 0 for none. The texts are assembled by small helpers, so a case can spoil
 * one entry and keep the rest valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ports/AssetError.h"
#include "platform/shared/midi/MidiMap.h"

namespace pads {
namespace {

std::string numbers(int first, int count) {
  // A comma-separated run: numbers(36, 3) gives "36, 37, 38".
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? ", " : "") + std::to_string(first + i);
  return s;
}

// `more` goes in after the controls list, so it must bring its own leading comma.
std::string mapText(const std::string& notes, const std::string& controls,
                    const std::string& more = "") {
  return R"({"notes": [)" + notes + R"(], "controls": [)" + controls + "]" + more + "}";
}

TEST(MidiMap, TheShippedMapPutsNotes36To66AndControls1To31OnThePads) {
  const MidiMap map = loadMidiMap(LOOPPADS_MIDI_MAP);
  for (int pad = 1; pad <= 31; ++pad) {
    EXPECT_EQ(map.padForNote(35 + pad), pad);
    EXPECT_EQ(map.padForControl(pad), pad);
  }
  // The numbers just outside both ranges belong to no pad.
  EXPECT_EQ(map.padForNote(35), 0);
  EXPECT_EQ(map.padForNote(67), 0);
  EXPECT_EQ(map.padForControl(0), 0);
  EXPECT_EQ(map.padForControl(32), 0);
  EXPECT_EQ(map.channel, 1);
}

TEST(MidiMap, NullLeavesAPadUnmappedAndTheChannelIsRead) {
  const MidiMap map = parseMidiMap(
      mapText("null, " + numbers(1, 30), numbers(40, 30) + ", null", R"(, "channel": 10)"),
      "midi.json");
  // List index 0 is pad 1. The null takes that place without shifting the others, so note 1, the
  // second entry, plays pad 2.
  EXPECT_FALSE(map.notes[0]);
  EXPECT_EQ(map.padForNote(1), 2);
  EXPECT_FALSE(map.controls[30]);
  EXPECT_EQ(map.channel, 10);
}

TEST(MidiMap, ABadFileIsOneLineNamingTheFileAndWhatIsWrong) {
  // Valid lists that the cases below combine with one broken part. In the duplicate case the notes
  // run from 36, which makes 40 the note of pad 5 before pad 31 claims it again.
  const std::string good = numbers(36, 31), controls = numbers(1, 31);
  const struct {
    std::string text, message;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "the controller map is not a JSON object"},
      {R"({"controls": [)" + controls + "]}", "'notes' is missing"},
      {R"({"notes": 36, "controls": [)" + controls + "]}", "'notes' is not a list"},
      {mapText(numbers(36, 30), controls), "'notes' lists 30 pads, not 31"},
      {mapText(good, numbers(1, 32)), "'controls' lists 32 pads, not 31"},
      {mapText("128, " + numbers(37, 30), controls),
       "'notes' of pad 1 must be a whole number from 0 to 127, or null"},
      {mapText(numbers(36, 30) + ", -1", controls), "'notes' of pad 31 must be"},
      {mapText(numbers(36, 30) + ", 36.5", controls), "'notes' of pad 31 must be"},
      {mapText(numbers(36, 30) + ", \"66\"", controls), "'notes' of pad 31 must be"},
      {mapText(numbers(36, 30) + ", 40", controls), "'notes' of pad 31 is 40, as it is of pad 5"},
      {mapText(good, controls, R"(, "channel": 0)"), "'channel' must be a whole number from 1 to 16"},
      {mapText(good, controls, R"(, "channel": 17)"), "'channel' must be"},
  };
  for (const auto& c : cases) {
    try {
      parseMidiMap(c.text, "assets/midi.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const AssetError& e) {
      const std::string what = e.what();
      // rfind from position 0 can match only at the start, so the message must begin with the file
      // name; the wanted text may stand anywhere after it.
      EXPECT_EQ(what.rfind("assets/midi.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what << "\n  wanted: " << c.message;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
  // A file that can't be opened fails with the same error type as a malformed one.
  EXPECT_THROW(loadMidiMap("/no/such/midi.json"), AssetError);
}

}  // namespace
}  // namespace pads
