/*
 * Turns an SDL key code into two numbers: a legacy DOM key code naming the key, and the character
 * it types under given modifiers. Both functions share one lookup in the US layout table for keys
 * that SDL names by an ASCII character, and fall back on a switch for the rest. They keep no
 * state, and give 0 for a key they do not know.
 */
#include "platform/backends/sdl/KeyTranslation.h"

#include "platform/shared/screen/TypedKeys.h"

namespace pads {
namespace {

// The US key of an SDL key code that is a character: SDL names such keys by the character
// they type unshifted.
std::optional<UsKey> usKeyOf(SDL_Keycode key) {
  // SDL sets a high bit in the codes of keys without a character (arrows, F keys, keypad), so they
  // fall outside this range, as does SDLK_UNKNOWN, which is 0.
  if (key <= 0 || key >= 128) return std::nullopt;
  return usKeyTyping(static_cast<char32_t>(key));
}

}  // namespace

int domKeyCode(SDL_Keycode key) {
  if (const auto us = usKeyOf(key)) return us->keyCode;
  // SDL numbers F1 to F12 in a row, so F5 gives 112 + 4 = 116. F13 and up are not in that run and
  // end as 0.
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_PRINTSCREEN:
      return 44;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_LGUI:
      return 91;
    case SDLK_RGUI:
      return 92;
    case SDLK_APPLICATION:
    case SDLK_MENU:
      return 93;
    case SDLK_SLEEP:
      return 95;
    // No modifiers come in here, so keypad 7 is 103 whether Num Lock is on or off.
    case SDLK_KP_0:
      return 96;
    case SDLK_KP_1:
      return 97;
    case SDLK_KP_2:
      return 98;
    case SDLK_KP_3:
      return 99;
    case SDLK_KP_4:
      return 100;
    case SDLK_KP_5:
      return 101;
    case SDLK_KP_6:
      return 102;
    case SDLK_KP_7:
      return 103;
    case SDLK_KP_8:
      return 104;
    case SDLK_KP_9:
      return 105;
    case SDLK_KP_MULTIPLY:
      return 106;
    case SDLK_KP_PLUS:
      return 107;
    case SDLK_KP_MINUS:
      return 109;
    case SDLK_KP_PERIOD:
      return 110;
    case SDLK_KP_DIVIDE:
      return 111;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    case SDLK_SCROLLLOCK:
      return 145;
    default:
      return 0;
  }
}

unsigned typedCharCode(SDL_Keycode key, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (key >= SDLK_a && key <= SDLK_z) {
    // Shift and Caps Lock cancel out: with both on, SDLK_a gives 'a'.
    const bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return static_cast<unsigned>(key - SDLK_a + (upper ? 'A' : 'a'));
  }
  // Caps Lock is left out here: it changes letters only, so Caps Lock+1 is still '1'.
  if (const auto us = usKeyOf(key))
    return static_cast<unsigned char>(shift ? us->shifted : us->plain);
  const bool numLock = (mod & KMOD_NUM) != 0;
  // SDL puts keypad 0 after 9, so it has its own case below. With Num Lock, keypad 7 gives '1' + 6
  // = '7'.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return numLock ? '1' + (key - SDLK_KP_1) : 0;
  switch (key) {
    case SDLK_SPACE:
      return ' ';
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_DELETE:
      return 127;
    case SDLK_KP_0:
      return numLock ? '0' : 0;
    case SDLK_KP_PERIOD:
      return numLock ? '.' : 0;
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PLUS:
      return '+';
    default:
      return 0;
  }
}

}  // namespace pads
