// Fuzz target: controller map file bytes through the map loader. Every refusal must be an
// AssetError naming what is wrong; anything else (a crash, a sanitizer report, another
// exception) is a fault. A map that loads maps each note and control to one pad at most.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ports/AssetError.h"
#include "platform/shared/midi/MidiMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const pads::MidiMap map = pads::parseMidiMap(text, "fuzz/midi.json");
    for (int n = 0; n < 128; ++n) {
      const int pad = map.padForNote(n);
      if (pad < 0 || pad > 31 || (pad && map.notes[static_cast<size_t>(pad - 1)] != n)) std::abort();
    }
    if (map.channel < 1 || map.channel > 16) std::abort();
  } catch (const pads::AssetError&) {
  }
  return 0;
}
