#pragma once

#include <vector>

#include "platform/shared/midi/MidiPort.h"

namespace pads {

// Keeps every message the program sent to the controllers for the test to read.
class HeadlessMidiPort final : public MidiPort {
 public:
  void send(const MidiMessage& message) override { sent.push_back(message); }
  std::vector<MidiMessage> sent;
};

}  // namespace pads
