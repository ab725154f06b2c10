#pragma once

#include "pads/PadBank.h"
#include "keys/KeyMap.h"
#include "platform/shared/audio/SoundLibrary.h"

namespace pads {

// Playing the pads from the keyboard (a hardware one or the soft keyboard): every key-down of
// the app goes through the key map. A key switches a pad by its volume alone, so it comes in
// on the beat of the others and neither lights the pad nor touches its slider level, stutter
// or the restart of the next touch. '/' and ';' fire the one-shot bd, Enter silences every pad
// with the one-shot stomp, Space restarts all loops together. A held key repeats its key-down
// and so switches its pad again each time. The key overlay keyss shows each pad's key over it.
// App thread only.
class KeyPlay {
 public:
  // Finds keyss and showkeys (throws MissingElement); the one-shots stomp and bd are taken
  // from `sounds`, which must outlive the object, when the start-up makes them ready.
  KeyPlay(Scene& scene, Mixer& mixer, PadBank& bank, const SoundLibrary& sounds);

  // The one-shot sounds: stomp in `stp`, bd in `ghg`; set by prepare().
  SoundId stp = 0;
  SoundId ghg = 0;
  // How many times bd and stomp were fired, for what follows the toy's play.
  uint32_t kicks = 0;
  uint32_t stomps = 0;

  // Start-up, in its order: stomp made ready, keyss made to let touches through to the pads,
  // bd made ready (prepare); later key-downs connected to keyplay, keyss hidden and showkeys
  // connected to togglekeys (connect).
  void prepare();
  void connect();

  // A key-down with its key code: the effect of the key map's row for it, if any.
  void keyplay(int keyCode);
  // Switches a pad between sounding and silent by its volume and `hup` alone.
  void keytoggle(int pad);
  // Shows keyss when hidden, hides it when shown.
  void togglekeys();

  // Carries out a key effect; the recorder's playback uses it too. A one-shot that finds no
  // free voice is dropped (the mixer counts it).
  void perform(const KeyEffect& effect);

 private:
  // Enter: every lit layer hidden, every starter cleared, stomp, every pad silent.
  void silenceAll();
  void playOnce(SoundId sound);

  Scene& scene_;
  Mixer& mixer_;
  PadBank& bank_;
  const SoundLibrary& sounds_;
  Element& keyss_;
  Element& showkeys_;
};

}  // namespace pads
