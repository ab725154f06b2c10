#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backends/rtmidi/MidiControllers.h"

namespace pads {

// The pad controllers, from the MIDI module beside the program (looppads_midi.so), loaded only
// where the machine has a MIDI system to talk to: ALSA's sequencer, or a JACK server running
// (JACK's own, or PipeWire's, which serves JACK's clients). Elsewhere, and where the module
// cannot be loaded or finds no MIDI, returns null having said so once on standard error: the
// toy plays on without pad controllers. `wake` is called from the driver's threads when bytes
// arrive and must be safe to call from any thread. App thread; loading takes a few ms and the
// module stays loaded for the program's life.
std::unique_ptr<MidiControllers> openMidiControllers(const std::string& clientName,
                                                     std::function<void()> wake);

}  // namespace pads
