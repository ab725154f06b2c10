#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/shared/midi/MidiParser.h"
#include "platform/shared/midi/MidiPort.h"

namespace pads {

// Pad controllers in a browser, through Web MIDI where the browser offers it. Nothing is asked
// of the browser until the player picks MIDI in the menu (ask(): the browser may then ask its
// user); from then on the page connects every MIDI input and output the browser lists, and
// those that appear later, and hands each message here with the number of the input it came
// from. Where the browser has no Web MIDI, there is no MIDI entry and nothing changes. Main
// thread.
class WebMidiPort final : public MidiPort {
 public:
  // Inputs beyond this many share parsers (a message arrives whole, so they rarely meet).
  static constexpr int kParsers = 16;

  bool waitsForPlayer() const override;
  void ask() override;
  void send(const MidiMessage& message) override;

  // The page's side, inside an event: bytes from input `source`.
  void take(int source, const uint8_t* bytes, size_t count);

  // Where the page puts the bytes of one message before take().
  std::array<uint8_t, 256>& inbox() { return inbox_; }

 private:
  std::array<MidiParser, kParsers> parsers_;
  std::array<uint8_t, 256> inbox_{};
};

}  // namespace pads
