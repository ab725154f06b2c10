/*
 * Turns controller messages into pad toggles and knob moves, and pad states into lights. A note
 * only toggles its pad in the bank; the light follows when the frame callback finds the state
 * differing from lit_. Both light paths end in sendLight, which keeps lit_ current.
 */
#include "app/PadController.h"

#include <utility>

namespace pads {

PadController::PadController(Scene& scene, MidiPort& port, PadBank& bank, VolumeView& view,
                             MidiMap map)
    : scene_(scene), port_(port), bank_(bank), view_(view), map_(std::move(map)) {}

void PadController::setup() {
  port_.listen([this](const MidiMessage& message) { received(message); },
               [this] { sendAllLights(); });
  scene_.connectFrame("padlights", [this] { updateLights(); });
}

void PadController::received(const MidiMessage& message) {
  switch (message.kind) {
    case MidiMessage::Kind::NoteOn:
      if (const int pad = map_.padForNote(message.number)) bank_.togglepad(pad);
      return;
    case MidiMessage::Kind::NoteOff:
      return;
    case MidiMessage::Kind::ControlChange: {
      const int pad = map_.padForControl(message.number);
      if (pad == 0 || !view_.open()) return;
      // The knob's travel is its drag range: the groove, from its top (level 1) down.
      Pad& p = bank_.pad(pad);
      const Element& groove = *p.groove;
      // Value 127 puts the knob at groove.y(), 0 a full groove height lower; only the position
      // changes here, and the frame update derives the volume.
      p.knob->setY(groove.y() + (1 - message.value / 127.0) * groove.height());
      return;
    }
  }
}

void PadController::updateLights() {
  for (const Pad& p : bank_.all()) {
    const bool lit = !p.hup;
    if (lit != lit_[static_cast<size_t>(p.number - 1)]) sendLight(p.number, lit);
  }
}

void PadController::sendAllLights() {
  for (const Pad& p : bank_.all()) sendLight(p.number, !p.hup);
}

void PadController::sendLight(int pad, bool lit) {
  // Recorded even for a pad without a note, or updateLights would retry it every frame.
  lit_[static_cast<size_t>(pad - 1)] = lit;
  const auto note = map_.notes[static_cast<size_t>(pad - 1)];
  if (!note) return;
  // The map counts channels from 1, the message from 0: channel 10 goes out as 9.
  port_.send(MidiMessage{MidiMessage::Kind::NoteOn, static_cast<uint8_t>(map_.channel - 1),
                         static_cast<uint8_t>(*note), static_cast<uint8_t>(lit ? 127 : 0)});
}

}  // namespace pads
