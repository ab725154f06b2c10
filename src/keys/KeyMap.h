#pragma once

#include <cstdint>
#include <span>

namespace pads {

// What a key does, in live play or when a recording plays back.
struct KeyEffect {
  enum class Kind : uint8_t {
    None,
    Toggle,       // keytoggle of `pad`: its volume and `hup` alone
    Bd,           // one more playback of the one-shot bd
    SilenceAll,   // live Enter: lit layers hidden, starters cleared, stomp, every pad silent
    SilencePads,  // recorded Enter: every pad silent by volume and `hup` only
    Resync,       // Space: all 31 loops restart together
  };
  Kind kind = Kind::None;
  int pad = 0;  // Toggle only

  friend bool operator==(const KeyEffect&, const KeyEffect&) = default;
};

// One row of the live key map: a key code (legacy DOM numbering, so Shift and Caps Lock do not
// change it), the key's name as the key overlay shows it, and what the key does.
struct KeyRow {
  int keyCode;
  const char* key;
  KeyEffect effect;
};

// One row of the playback map: the character codes (Unicode, Shift applied) that recorded
// releases carry, up to two a row, unused ones 0.
struct PlaybackRow {
  unsigned codes[2];
  KeyEffect effect;
};

// The live key map, rows in lookup order; each key code stands in one row. The letter rows
// and the digits 1 to 4 switch the pads, '/' and ';' fire bd, Enter and Space act on all.
std::span<const KeyRow> keyMap();
// The effect of the key `keyCode` in live play; None for a key in no row.
KeyEffect liveEffect(int keyCode);

// The playback map. It works on characters, and differs from live play where the characters
// do: a recorded '1' switches pad 31 and 'p' pad 28, a recorded Enter only silences, and
// shifted punctuation ('<', '!', ':' ...) has no row. The effect of a recorded character; None
// for a character in no row (0 included).
KeyEffect playbackEffect(unsigned charCode);

}  // namespace pads
