#pragma once

#include <cstddef>
#include <functional>

#include "jam/JamAction.h"

namespace pads {

class ColourSkins;
class Element;
class KeyPlay;
class PadBank;
class Scene;
class Stutter;

// Plays a jam: on the first commit after play() it brings the toy to where a jam starts (STOP
// ALL, no skin, the key overlay hidden), which restarts the loops; from then on every commit
// performs the actions due by its frame, counted from that restart, through the toy's own
// operations, so the screen shows them as they happen. The toy takes touches and keys meanwhile:
// they play on top. STOP ALL ends the playback (stop()). App thread only.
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
  // Inside step(): the toy's operations run on the jam's behalf.
  bool performing() const { return performing_; }

  // Once per commit, before it publishes, with the frame its changes take effect on.
  void step(int64_t frame);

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
  int64_t startFrame_ = 0;
};

}  // namespace pads
