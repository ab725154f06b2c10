#pragma once

#include <array>

#include "pads/Pad.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

// The 31 pads and their always-running loops. A pad is never switched by starting or stopping
// its loop: every loop runs from start-up on, and a switch only changes the loop's volume, so
// every loop heard is in step with every other. Only resync() restarts loops, all 31 together.
// App thread only.
class PadBank {
 public:
  // Finds the pads' screen elements (throws MissingElement) and takes their loop sounds b1 to
  // b31 from `sounds`.
  PadBank(Scene& scene, Mixer& mixer, const SoundLibrary& sounds);

  Pad& pad(int number) { return pads_[static_cast<size_t>(number - 1)]; }
  const Pad& pad(int number) const { return pads_[static_cast<size_t>(number - 1)]; }
  std::array<Pad, kPadCount>& all() { return pads_; }

  // True: the next switch-on by touch first restarts all loops.
  bool restarter = true;

  // Start of the bank, in start-up order: create each pad's loop and silent volume setting
  // (pads 31 down to 1); start the 31 loops at volume 0 one after the other; hide the lit
  // layers; then arm the pads: apply the setting again, mark them idle and connect each pad's
  // touch to togglepad().
  void createLoops();
  void startLoops();
  void hideLit();
  void arm();

  // Restarts all 31 loops from their beginning in one go (one commit, so on one sample frame):
  // each pad's playback is stopped and a new one started in its place (Mixer::restart), which
  // becomes its `channel`. Idle pads get volume 0 on their new playback; sounding pads play
  // their new one at 1, rising over a few ms as the old one fades. Any number of restarts in a
  // row hold the same 31 voices. Nothing else changes.
  void resync();

  // What a touch on a pad does: switch an idle pad on (restarting all loops first when
  // `restarter` is set) or a sounding one off.
  void togglepad(int number);
  // Switching on: the stutter made ready, then the switch itself.
  void padon(int number);

  // The halves of switching on and off, which the other ways of switching combine: the stutter
  // buttons (pads 1 to 30) and the switch itself (lit layers, `starter`, volume, `hup`).
  void readyStutter(Pad& pad);  // start button shown, stop button hidden
  void stopStutter(Pad& pad);   // both buttons hidden, the stutter timer stopped (count kept)
  void switchOn(Pad& pad);
  void switchOff(Pad& pad);

  // A switch: `myVolume` := `volume`, a new setting made from it, applied to the loop.
  void switchVolume(Pad& pad, double volume);
  // Applies the pad's current setting to its loop again.
  void apply(const Pad& pad);
  // Every pad silent and idle: volume 0 through a new setting, `hup` true.
  void silenceAll();

 private:
  Mixer& mixer_;
  const SoundLibrary& sounds_;
  std::array<Pad, kPadCount> pads_;
};

}  // namespace pads
