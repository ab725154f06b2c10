/*
 * Carries MIDI between the page script and the shared port: outgoing messages leave as three
 * numbers, incoming bytes go through a parser kept per input, and each message it completes goes
 * to received().
 */
#include "platform/backends/web/WebMidiPort.h"

#include <emscripten/emscripten.h>

namespace pads {
namespace {

EM_JS(int, looppads_midi_offered, (), { return LoopPads.midiOffered() ? 1 : 0; });
EM_JS(void, looppads_open_midi, (), { LoopPads.openMidi(); });
EM_JS(void, looppads_midi_send, (int status, int data1, int data2),
      { LoopPads.midiSend(status, data1, data2); });

}  // namespace

bool WebMidiPort::waitsForPlayer() const {
  return looppads_midi_offered() != 0;
}

void WebMidiPort::ask() {
  looppads_open_midi();
}

void WebMidiPort::send(const MidiMessage& message) {
  const auto bytes = midiBytes(message);
  looppads_midi_send(bytes[0], bytes[1], bytes[2]);
}

void WebMidiPort::take(int source, const uint8_t* bytes, size_t count) {
  // Source 17 wraps round to parser 1; a negative source takes parser 0.
  const size_t parser = static_cast<size_t>(source < 0 ? 0 : source % kParsers);
  parsers_[parser].feed(bytes, count, [this](const MidiMessage& m) { received(m); });
}

}  // namespace pads
