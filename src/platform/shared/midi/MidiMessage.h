#pragma once

#include <array>
#include <cstdint>

namespace pads {

// One channel message that the toy reads or sends: a note on or off, or a control change.
// A note-on with velocity 0 arrives as a note-off, which is what it means.
struct MidiMessage {
  enum class Kind : uint8_t { NoteOn, NoteOff, ControlChange };
  Kind kind = Kind::NoteOn;
  uint8_t channel = 0;  // 0 to 15 (MIDI channels 1 to 16)
  uint8_t number = 0;   // the note or the controller, 0 to 127
  uint8_t value = 0;    // the velocity or the controller's value, 0 to 127

  friend bool operator==(const MidiMessage&, const MidiMessage&) = default;
};

// The message's three bytes on the wire.
inline std::array<uint8_t, 3> midiBytes(const MidiMessage& m) {
  const uint8_t status = m.kind == MidiMessage::Kind::NoteOn    ? 0x90
                         : m.kind == MidiMessage::Kind::NoteOff ? 0x80
                                                                : 0xB0;
  return {static_cast<uint8_t>(status | (m.channel & 0x0F)), static_cast<uint8_t>(m.number & 0x7F),
          static_cast<uint8_t>(m.value & 0x7F)};
}

}  // namespace pads
