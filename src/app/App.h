#pragma once

#include <string>
#include <vector>

#include "composer/Random.h"
#include "composer/RandomMix.h"
#include "composer/SongGenerator.h"
#include "controls/ColourSkins.h"
#include "controls/FrameUpdate.h"
#include "controls/Stutter.h"
#include "controls/VolumeView.h"
#include "pads/PadBank.h"
#include "jam/JamPlayer.h"
#include "jam/JamRecorder.h"
#include "jam/JamShare.h"
#include "keys/KeyPlay.h"
#include "keys/Recorder.h"
#include "app/PadController.h"
#include "platform/ports/Services.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "shell/Addresses.h"
#include "shell/Ads.h"
#include "shell/Menu.h"
#include "shell/Promotions.h"
#include "shell/SharePanel.h"
#include "shell/SoftKeyboard.h"

namespace pads {

// The application object: owns all of the toy's state and wires the screen to it. The
// operations that reach across subsystems in a fixed order (start-up, stop-all, silence-all)
// live here. App thread only.
class App {
 public:
  // The sound files the toy plays: the loops b1 to b31, then the one-shots stomp and bd.
  static std::vector<std::string> soundNames();
  // The same names in the order to fetch and decode them, so that on a slow line what a player
  // reaches for first is first to sound: the big pad in the middle, then the drum loops (a
  // groove starts from its beat, and the song maker starts one), then the other loops by pad,
  // then the one-shots, which only the keyboard plays.
  static std::vector<std::string> loadingOrder();
  // One line for the user naming the loops whose length differs from b1's, or "" when all are
  // equal. Such loops play, but drift out of step with the others as they repeat.
  static std::string loopLengthWarning(const SoundLibrary& sounds);

  // Finds every screen element the toy uses (throws MissingElement naming the first one the
  // layout lacks). Its sounds are the mixer's (Mixer::sounds()), where soundNames() must be
  // added by then; their samples may arrive later. Seeds the random source from the wall
  // clock, so every run composes differently. Pad controllers play by `midiMap`. Touches nothing
  // yet.
  App(Services services, MidiMap midiMap);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs once, when the first frame is shown, before any input is handled: puts the screen in
  // its start state, starts the 31 loops silently and connects every input.
  void startup();

  // The full reset behind stopper: every pad silent, every stutter and automatic process
  // stopped, the volume view closed, all loops restarted, the next touch restarting them again.
  void stopall();
  // The lighter silence before a random mix: every pad silent and every stutter reset, while
  // the loops run on and the screen stays as it is.
  void stoppa();
  // Opens the volume view, moving the ad banner out of its way.
  void showVolume();
  // Plays `jam` from its start, from the next commit on; it becomes the jam kept from then.
  void playJam(Jam jam);
  // The commit hook: the jam kept and the jam played.
  void followJam();

  PadBank& bank() { return bank_; }
  FrameUpdate& frame() { return frame_; }
  VolumeView& volumeView() { return volumeView_; }
  Stutter& stutter() { return stutter_; }
  ColourSkins& skins() { return skins_; }
  KeyPlay& keys() { return keys_; }
  Recorder& recorder() { return recorder_; }
  Ads& ads() { return ads_; }
  Menu& menu() { return menu_; }
  SharePanel& sharePanel() { return sharePanel_; }
  SoftKeyboard& softKeyboard() { return softKeyboard_; }
  Random& random() { return random_; }
  SongGenerator& generator() { return generator_; }
  RandomMix& mix() { return mix_; }
  PadController& controller() { return controller_; }
  JamRecorder& jamRecorder() { return jamRecorder_; }
  JamPlayer& jamPlayer() { return jamPlayer_; }
  JamShare& jamShare() { return jamShare_; }

 private:
  Services services_;
  PadBank bank_;
  FrameUpdate frame_;
  VolumeView volumeView_;
  Stutter stutter_;
  ColourSkins skins_;
  KeyPlay keys_;
  Recorder recorder_;
  Addresses addresses_;
  Ads ads_;
  Menu menu_;
  SharePanel sharePanel_;
  Promotions promotions_;
  SoftKeyboard softKeyboard_;
  Random random_;
  SongGenerator generator_;
  RandomMix mix_;
  PadController controller_;
  JamRecorder jamRecorder_;
  JamPlayer jamPlayer_;
  JamShare jamShare_;
  static constexpr int64_t kJamStartPollMs = 10;
  int64_t jamWakeMs_ = 0;  // when the playback's last wake-up call is due
  Element& syncer_;
  Element& stopper_;
  Element& vcontrol_;
};

}  // namespace pads
