#pragma once

#include <optional>
#include <string_view>

#include "platform/shared/scene/Scene.h"

namespace pads {

// Key events for what a text source hands over as characters only: a phone's keyboard that
// reports no key (key code 229) and delivers the typed text, or a browser's named key.
// Pure functions; any thread.

// A key of the US layout that types a character: the legacy DOM key code it reports ('a' 65,
// '1' 49, ';' 186), the character it types unshifted and the one it types with Shift.
struct UsKey {
  char plain, shifted;
  int keyCode;
};

// The US key that types `plain` without Shift: a lower-case letter, a digit or punctuation
// (';', '/', '`' and so on); nullopt for any other character, a shifted one ('A', '!') included.
std::optional<UsKey> usKeyTyping(char32_t plain);

// The key event of typing `character` on a US layout: the legacy DOM key code of the key
// that types it ('a' and 'A' 65, '!' 49 as Shift+1, ';' 186, Enter 13) and the character as
// its character code (a line break types 13, as Enter does). A character no US key types keeps
// its character code with key code 0.
KeyEvent keyEventForCharacter(char32_t character);

// The character code of a browser key value ("a", "A", "!", "Enter", "Backspace", " "): the
// character itself when the value is one character, the ASCII control code of Enter, Tab,
// Backspace, Escape and Delete, and 0 for keys that type nothing ("Shift", "ArrowLeft").
unsigned charCodeForKeyValue(std::string_view key);

}  // namespace pads
