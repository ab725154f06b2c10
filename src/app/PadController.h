#pragma once

#include <array>
#include <cstdint>

#include "controls/VolumeView.h"
#include "pads/PadBank.h"
#include "platform/shared/midi/MidiMap.h"
#include "platform/shared/midi/MidiPort.h"

namespace pads {

// Playing the pads from a pad controller, with its lights following them. A note-on of a
// pad's note is a touch on the pad (it switches it on or off); note-offs do nothing. A control
// change of a pad's controller moves its knob while the volume view is open, 0 to the bottom
// of its travel and 127 to the top. Whatever else arrives is ignored.
//
// The lights: each frame the pads' switch state is compared with what the controllers were last
// sent, and each pad that differs gets a note-on on its note, velocity 127 when it is on and 0
// when it is idle. So the lights follow every way a pad switches (touch, keys, the song maker,
// the random mix, playback, stop-all) without each of them telling. A controller that connects
// is sent all 31 at once. App thread only; a frame with no change sends nothing and allocates
// nothing.
class PadController {
 public:
  PadController(Scene& scene, MidiPort& port, PadBank& bank, VolumeView& view, MidiMap map);

  // Start-up: listen to the controllers and follow the pads each frame.
  void setup();

  void received(const MidiMessage& message);
  // Sends each pad's light whose state differs from the last sent.
  void updateLights();
  // Sends all 31 lights.
  void sendAllLights();

 private:
  void sendLight(int pad, bool lit);

  Scene& scene_;
  MidiPort& port_;
  PadBank& bank_;
  VolumeView& view_;
  MidiMap map_;
  std::array<bool, kPadCount> lit_{};  // what the controllers were last sent
};

}  // namespace pads
