#include "platform/shared/midi/MidiParser.h"

namespace pads {
namespace {

// Data bytes after a channel status byte.
uint8_t channelDataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:  // program change
    case 0xD0:  // channel pressure
      return 1;
    default:
      return 2;
  }
}

// Data bytes after a system common status byte (F1 to F7).
uint8_t commonDataBytes(uint8_t status) {
  switch (status) {
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 1;
    case 0xF2:  // song position
      return 2;
    default:
      return 0;
  }
}

}  // namespace

bool MidiParser::take(uint8_t byte, MidiMessage& message) {
  if (byte >= 0xF8) return false;  // real-time: changes nothing around it
  if (byte & 0x80) {
    have_ = 0;
    inSysex_ = byte == 0xF0;
    if (byte < 0xF0) {
      status_ = byte;
      needed_ = channelDataBytes(byte);
    } else {
      // System common and SysEx end running status; a common message's data bytes are
      // counted off, SysEx's skipped.
      needed_ = commonDataBytes(byte);
      status_ = needed_ > 0 ? byte : 0;
    }
    return false;
  }
  if (inSysex_ || status_ == 0) return false;
  data_[have_++] = byte;
  if (have_ < needed_) return false;
  have_ = 0;
  const uint8_t status = status_;
  if (status >= 0xF0) {
    status_ = 0;  // a system common message takes no running status
    return false;
  }
  const uint8_t kind = status & 0xF0;
  message.channel = status & 0x0F;
  message.number = data_[0];
  message.value = data_[1];
  if (kind == 0x90 && data_[1] > 0) {
    message.kind = MidiMessage::Kind::NoteOn;
  } else if (kind == 0x90 || kind == 0x80) {
    message.kind = MidiMessage::Kind::NoteOff;
  } else if (kind == 0xB0) {
    message.kind = MidiMessage::Kind::ControlChange;
  } else {
    return false;
  }
  return true;
}

}  // namespace pads
