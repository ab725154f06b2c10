#pragma once

#include <SDL_keycode.h>

namespace pads {

// Translates SDL keys into the app's key events (see KeyEvent). Pure functions; any thread.

// The legacy DOM key code of `key`: letters 65-90 whatever the case, digits 48-57, Enter 13,
// ';' 186 and so on; 0 for keys that have none.
int domKeyCode(SDL_Keycode key);

// The character `key` types on a US layout with the modifiers `mod` (Shift, Caps Lock,
// Num Lock): 'A' for Shift+a, '!' for Shift+1, 13 for Enter, 32 for Space, the ASCII control
// code for Backspace, Tab, Escape and Delete; 0 for keys that type nothing.
unsigned typedCharCode(SDL_Keycode key, Uint16 mod);

}  // namespace pads
