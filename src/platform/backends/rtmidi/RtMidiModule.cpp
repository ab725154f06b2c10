// The MIDI module's one entry point (see MidiControllers.h).

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/backends/rtmidi/MidiControllers.h"
#include "platform/backends/rtmidi/RtMidiPort.h"

// C linkage keeps the symbol's name unmangled, so it can be looked up as kOpenMidiControllers.
extern "C" __attribute__((visibility("default"))) pads::MidiControllers*
looppadsOpenMidiControllers(const std::string& clientName, std::function<void()> wake) {
  auto port = std::make_unique<pads::RtMidiPort>(clientName, std::move(wake));
  // Without MIDI the port is not released, so it is destroyed on return.
  return port->available() ? port.release() : nullptr;
}

// A lookup by name checks no types, so a changed signature must fail here.
static_assert(std::is_same_v<decltype(&looppadsOpenMidiControllers), pads::OpenMidiControllers>);
