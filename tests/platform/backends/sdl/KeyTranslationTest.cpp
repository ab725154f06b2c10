/*
 * Checks two translations of SDL keys against one table: the key code, looked up from the key
 * alone, and the typed character, which also depends on the modifiers. A single loop runs both
 * over each row, so a new key or modifier combination needs only a new row.
 */
#include <gtest/gtest.h>

#include "platform/backends/sdl/KeyTranslation.h"

namespace pads {
namespace {

// The two expected numbers are independent: Delete has key code 46 but types 127, and Left has key
// code 37 but types 0.
struct KeyCase {
  SDL_Keycode key;
  // SDL modifier bits, combined with |. Caps Lock and Shift together cancel out on a letter, so q
  // gives 'q', while Caps Lock alone leaves 1 as '1'.
  Uint16 mod;
  // 0 where the key has no code, as for volume up.
  int keyCode;
  // 0 when nothing is typed: keypad 7 gives '7' with Num Lock on and 0 without, its key code
  // staying 103.
  unsigned charCode;
};

// Letters and digits, Shift and Caps Lock, the punctuation of a US keyboard, the named keys and
// the keys that type nothing.
constexpr KeyCase kCases[] = {
    {SDLK_a, KMOD_NONE, 65, 'a'},
    {SDLK_z, KMOD_NONE, 90, 'z'},
    {SDLK_q, KMOD_LSHIFT, 81, 'Q'},
    {SDLK_q, KMOD_CAPS, 81, 'Q'},
    {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, 81, 'q'},
    {SDLK_0, KMOD_NONE, 48, '0'},
    {SDLK_9, KMOD_NONE, 57, '9'},
    {SDLK_1, KMOD_LSHIFT, 49, '!'},
    {SDLK_2, KMOD_RSHIFT, 50, '@'},
    {SDLK_9, KMOD_LSHIFT, 57, '('},
    {SDLK_0, KMOD_LSHIFT, 48, ')'},
    {SDLK_1, KMOD_CAPS, 49, '1'},
    {SDLK_SEMICOLON, KMOD_NONE, 186, ';'},
    {SDLK_SEMICOLON, KMOD_LSHIFT, 186, ':'},
    {SDLK_EQUALS, KMOD_LSHIFT, 187, '+'},
    {SDLK_COMMA, KMOD_LSHIFT, 188, '<'},
    {SDLK_MINUS, KMOD_NONE, 189, '-'},
    {SDLK_MINUS, KMOD_LSHIFT, 189, '_'},
    {SDLK_PERIOD, KMOD_LSHIFT, 190, '>'},
    {SDLK_SLASH, KMOD_LSHIFT, 191, '?'},
    {SDLK_BACKQUOTE, KMOD_LSHIFT, 192, '~'},
    {SDLK_LEFTBRACKET, KMOD_NONE, 219, '['},
    {SDLK_BACKSLASH, KMOD_LSHIFT, 220, '|'},
    {SDLK_RIGHTBRACKET, KMOD_LSHIFT, 221, '}'},
    {SDLK_QUOTE, KMOD_NONE, 222, '\''},
    {SDLK_QUOTE, KMOD_LSHIFT, 222, '"'},
    {SDLK_RETURN, KMOD_NONE, 13, 13},
    {SDLK_KP_ENTER, KMOD_NONE, 13, 13},
    {SDLK_SPACE, KMOD_LSHIFT, 32, ' '},
    {SDLK_BACKSPACE, KMOD_NONE, 8, 8},
    {SDLK_TAB, KMOD_NONE, 9, 9},
    {SDLK_ESCAPE, KMOD_NONE, 27, 27},
    {SDLK_DELETE, KMOD_NONE, 46, 127},
    {SDLK_LSHIFT, KMOD_LSHIFT, 16, 0},
    {SDLK_RCTRL, KMOD_RCTRL, 17, 0},
    {SDLK_LALT, KMOD_LALT, 18, 0},
    {SDLK_LEFT, KMOD_NONE, 37, 0},
    {SDLK_UP, KMOD_NONE, 38, 0},
    {SDLK_RIGHT, KMOD_NONE, 39, 0},
    {SDLK_DOWN, KMOD_LSHIFT, 40, 0},
    {SDLK_F1, KMOD_NONE, 112, 0},
    {SDLK_F12, KMOD_NONE, 123, 0},
    {SDLK_APPLICATION, KMOD_NONE, 93, 0},
    {SDLK_SLEEP, KMOD_NONE, 95, 0},
    {SDLK_KP_7, KMOD_NUM, 103, '7'},
    {SDLK_KP_7, KMOD_NONE, 103, 0},
    {SDLK_KP_0, KMOD_NUM, 96, '0'},
    {SDLK_KP_PLUS, KMOD_NONE, 107, '+'},
    {SDLK_VOLUMEUP, KMOD_NONE, 0, 0},
    // Keys of other layouts that SDL names by a character no unshifted US key types.
    {SDLK_HASH, KMOD_NONE, 0, 0},
    {SDLK_LESS, KMOD_LSHIFT, 0, 0},
};

TEST(KeyTranslation, KeyCodesAndTypedCharactersOfAUsKeyboard) {
  for (const KeyCase& c : kCases) {
    // Every row fails at the same source lines, so the trace tells which one it was.
    SCOPED_TRACE(testing::Message() << "key " << c.key << " with modifiers " << c.mod);
    EXPECT_EQ(domKeyCode(c.key), c.keyCode);
    EXPECT_EQ(typedCharCode(c.key, c.mod), c.charCode);
  }
}

}  // namespace
}  // namespace pads
