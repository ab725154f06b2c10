#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shared/midi/MidiMessage.h"

namespace pads {

// Turns a stream of MIDI bytes from one source into the messages the toy reads (notes and
// control changes); every other message is read and dropped. It keeps the stream's state
// across calls, so a message may arrive in pieces:
// - running status: data bytes after a complete message repeat its status;
// - SysEx (F0 up to F7, or up to any other status byte) is skipped whole;
// - real-time bytes (F8 to FF) may come anywhere, inside a message too, and change nothing;
// - a message cut short by a new status byte is dropped, as are data bytes with no status
//   before them (the stream's start, or after a system common message, which ends running
//   status).
// Any thread, one at a time; allocates nothing.
class MidiParser {
 public:
  template <class OnMessage>
  void feed(const uint8_t* bytes, size_t count, OnMessage&& onMessage) {
    for (size_t i = 0; i < count; ++i) {
      MidiMessage message;
      if (take(bytes[i], message)) onMessage(message);
    }
  }

 private:
  // Returns true when `byte` completes a message the toy reads, put in `message`.
  bool take(uint8_t byte, MidiMessage& message);

  uint8_t status_ = 0;  // the running status; 0: none
  uint8_t needed_ = 0;  // data bytes its messages take
  uint8_t have_ = 0;    // data bytes of the current message so far
  uint8_t data_[2] = {0, 0};
  bool inSysex_ = false;
};

}  // namespace pads
