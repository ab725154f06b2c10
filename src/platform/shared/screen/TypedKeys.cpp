/*
 * Turns typed characters into key events, and browser key names into character codes, as two
 * separate lookups. For an event, letters are worked out by arithmetic, other printable keys come
 * from a US layout table searched first by unshifted and then by shifted character, and control
 * characters are handled last. A key name is first tried as a single UTF-8 character, then against
 * a short list of names.
 */
#include "platform/shared/screen/TypedKeys.h"

#include <array>
#include <utility>

namespace pads {
namespace {

// The US keys that type a character beyond the letters, with the key code each reports: the
// digits, then the punctuation, each unshifted and with Shift.
constexpr std::array<UsKey, 21> kUsKeys = {
    {{'1', '!', 49},  {'2', '@', 50},  {'3', '#', 51},  {'4', '$', 52},   {'5', '%', 53},
     {'6', '^', 54},  {'7', '&', 55},  {'8', '*', 56},  {'9', '(', 57},   {'0', ')', 48},
     {';', ':', 186}, {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189},  {'.', '>', 190},
     {'/', '?', 191}, {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220}, {']', '}', 221},
     {'\'', '"', 222}}};

constexpr std::array<std::pair<std::string_view, unsigned>, 6> kNamedKeys = {{{"Enter", 13},
                                                                              {"Tab", 9},
                                                                              {"Backspace", 8},
                                                                              {"Escape", 27},
                                                                              {"Delete", 127},
                                                                              {"Spacebar", 32}}};

// The one code point of a UTF-8 string, or 0 when it holds none or several.
char32_t singleCodePoint(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  char32_t value = lead;
  // The lead byte gives the length and the top bits, and each later byte adds six: C3 A9 starts as
  // 3 and becomes 3 << 6 | 0x29 = 0xE9.
  if (lead >= 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else if (lead >= 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if (lead >= 0xc0) {
    length = 2;
    value = lead & 0x1f;
  } else if (lead >= 0x80) {
    return 0;
  }
  // This also turns away names: "Enter" starts with a one-byte character but is five bytes long,
  // so the caller goes on to the named keys.
  if (text.size() != length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0) != 0x80) return 0;
    value = value << 6 | (next & 0x3f);
  }
  return value;
}

}  // namespace

std::optional<UsKey> usKeyTyping(char32_t plain) {
  if (plain >= 'a' && plain <= 'z') {
    // A letter's key code is its upper-case ASCII code, so 'a' reports 65.
    const char upper = static_cast<char>(plain - 'a' + 'A');
    return UsKey{static_cast<char>(plain), upper, upper};
  }
  for (const UsKey& key : kUsKeys)
    if (static_cast<char32_t>(key.plain) == plain) return key;
  return std::nullopt;
}

KeyEvent keyEventForCharacter(char32_t c) {
  const auto code = static_cast<unsigned>(c);
  // Capitals need their own case, as usKeyTyping answers only for unshifted characters.
  if (c >= 'A' && c <= 'Z') return {static_cast<int>(c), code};
  if (const auto key = usKeyTyping(c)) return {key->keyCode, code};
  // '!' is found here on the '1' key and gives key code 49 with character code 33.
  for (const UsKey& key : kUsKeys)
    if (static_cast<char32_t>(key.shifted) == c) return {key.keyCode, code};
  switch (c) {
    case ' ':
      return {32, code};
    case '\r':
    case '\n':
      return {13, 13};
    case '\b':
      return {8, 8};
    case '\t':
      return {9, 9};
    case 27:
      return {27, 27};
    case 127:
      // Key code and character code differ here: 46 as a character code would be '.'.
      return {46, 127};
    default:
      return {0, code};
  }
}

unsigned charCodeForKeyValue(std::string_view key) {
  if (const char32_t c = singleCodePoint(key)) return static_cast<unsigned>(c);
  for (const auto& [name, code] : kNamedKeys)
    if (name == key) return code;
  return 0;
}

}  // namespace pads
