#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "jam/JamAction.h"

namespace pads {

class ColourSkins;
class Element;
class KeyPlay;
class PadBank;
class Scene;
class Stutter;

// Plays a jam: it brings the toy to where a jam starts (STOP ALL, no skin, the key overlay
// hidden), which restarts the loops, then performs every action through the toy's own
// operations, so the screen shows them as they happen. It works a little ahead of the sound
// (kLeadFrames): each commit performs, one frame at a time, the actions due before the sound
// reaches that lead, and each frame's changes are published for that frame, counted from the
// restart, which is itself published for a frame ahead once the sound is seen to run. So every
// change lands on the frame it was recorded on, and the sound is the jam's, sample for sample, where the sounds are the same.
// A stutter plays back as recorded: its ticks leave its knob and level to the jam. The toy takes
// touches and keys meanwhile: they play on top. STOP ALL ends the playback (stop()). App thread
// only.
class JamPlayer {
 public:
  struct Operations {
    std::function<void()> stopall;
    std::function<void()> showVolume;
  };

  // Finds studderHold and keyss (throws MissingElement).
  JamPlayer(Scene& scene, PadBank& bank, Stutter& stutter, ColourSkins& skins, KeyPlay& keys,
            Operations operations);

  void play(Jam jam);
  void stop();
  bool playing() const { return playing_; }
  // The next actions due are the reset the playback starts with.
  bool starting() const { return starting_; }
  // The mix's frame the jam played starts on (its restart's).
  int64_t startFrame() const { return startFrame_; }
  // Inside step(): the toy's operations run on the jam's behalf.
  bool performing() const { return performing_; }

  // How far ahead of the sound the actions are performed: 100 ms, more than a step of the
  // app and the audio side's block, with room for a busy phone.
  static constexpr int64_t kLeadFrames = 4800;

  // The frame of the next actions due before `horizon` (a frame of the mix), if any: those to
  // perform now and publish for that frame. While starting, the reset's, on `horizon` itself,
  // once the horizon has moved a lead's length since the first call (the sound runs).
  std::optional<int64_t> due(int64_t horizon);
  // Performs the actions of the frame due() gave.
  void performDue();
  // The frame of the mix of the next actions to perform, while playing.
  std::optional<int64_t> nextFrame() const;

 private:
  void perform(const JamAction& action);

  PadBank& bank_;
  Stutter& stutter_;
  ColourSkins& skins_;
  KeyPlay& keys_;
  Element& studderHold_;
  Element& keyss_;
  Operations operations_;

  Jam jam_;
  size_t next_ = 0;
  bool playing_ = false;
  bool starting_ = false;
  bool performing_ = false;
  int64_t startFrame_ = 0;  // the frame of the mix the jam's restart lands on
  int64_t dueFrame_ = 0;    // the frame due() gave
  std::optional<int64_t> heldAt_;  // while starting: the horizon at the first call
};

}  // namespace pads
