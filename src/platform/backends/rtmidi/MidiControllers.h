#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/shared/midi/MidiPort.h"

namespace pads {

// Pad controllers on the desktop as the platform drives them: a MidiPort that looks for
// controllers come and gone and takes what they sent, both on the app thread inside an event.
// It lives in a module of its own (looppads_midi.so beside the program, loaded by
// openMidiControllers), so that a machine without a MIDI system never loads the MIDI libraries.
class MidiControllers : public MidiPort {
 public:
  // How often the platform looks for controllers come and gone.
  static constexpr int64_t kScanPeriodMs = 1000;

  // Connects to the controllers' ports that have appeared and lets go of those that have gone;
  // when an output was connected, tells the app (connected()).
  virtual void scan() = 0;
  // Reads every byte that has arrived and hands each message to the app (received()).
  virtual void drain() = 0;
};

// The module's entry point, by this name (the program and the module are built together, so
// C++ types cross): the controllers, named after `clientName`, with `wake` called from the
// driver's threads when bytes arrive; null where the module finds no MIDI to talk to (said once
// on standard error). The caller owns what it returns.
using OpenMidiControllers = MidiControllers* (*)(const std::string& clientName,
                                                 std::function<void()> wake);
inline constexpr const char* kOpenMidiControllers = "looppadsOpenMidiControllers";

}  // namespace pads
