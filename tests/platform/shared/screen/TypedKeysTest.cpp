/*
 * Checks two table-driven mappings from typed input to codes: a single character to a key event
 * with key code and character code, and a key's text value to a character code alone.
 */
#include "platform/shared/screen/TypedKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace pads {
namespace {

TEST(TypedKeys, CharactersGetTheKeyCodeOfTheUsKeyThatTypesThem) {
  struct Case {
    char32_t character;
    int keyCode;
    unsigned charCode;
  };
  // Both characters of a key share its code, as ';' and ':' do with 186, and 'a' gets the
  // capital's 65. A character with no US key has key code 0 but keeps its character code.
  const Case cases[] = {
      {'a', 65, 'a'},  {'z', 90, 'z'},  {'Q', 81, 'Q'},    {'0', 48, '0'},  {'9', 57, '9'},
      {'!', 49, '!'},  {')', 48, ')'},  {'(', 57, '('},    {';', 186, ';'}, {':', 186, ':'},
      {'=', 187, '='}, {',', 188, ','}, {'-', 189, '-'},   {'_', 189, '_'}, {'.', 190, '.'},
      {'/', 191, '/'}, {'`', 192, '`'}, {'[', 219, '['},   {'{', 219, '{'}, {'\\', 220, '\\'},
      {']', 221, ']'}, {'}', 221, '}'}, {'\'', 222, '\''}, {'"', 222, '"'}, {' ', 32, ' '},
      {'\n', 13, 13},  {'\r', 13, 13},  {'\b', 8, 8},      {U'é', 0, 0xe9}, {U'€', 0, 0x20ac},
  };
  for (const Case& c : cases) {
    const KeyEvent event = keyEventForCharacter(c.character);
    EXPECT_EQ(event.keyCode, c.keyCode) << "U+" << std::hex << static_cast<unsigned>(c.character);
    EXPECT_EQ(event.charCode, c.charCode) << "U+" << std::hex << static_cast<unsigned>(c.character);
  }
}

TEST(TypedKeys, KeyValuesGiveTheirCharacterOrControlCode) {
  struct Case {
    std::string key;
    unsigned charCode;
  };
  // The key value is UTF-8: the bytes c3 a9 decode to 0xe9, while a lone c3 is a cut-off sequence
  // and gives 0, as do an empty value and names that type nothing.
  const Case cases[] = {
      {"a", 'a'},    {"A", 'A'},       {"!", '!'}, {" ", 32},           {"\xc3\xa9", 0xe9},
      {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Escape", 27},      {"Delete", 127},
      {"Shift", 0},  {"ArrowLeft", 0}, {"", 0},    {"Unidentified", 0}, {"\xc3", 0}};
  for (const Case& c : cases) EXPECT_EQ(charCodeForKeyValue(c.key), c.charCode) << c.key;
}

}  // namespace
}  // namespace pads
