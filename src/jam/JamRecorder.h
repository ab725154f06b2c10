#pragma once

#include <cstddef>
#include <vector>

#include "jam/JamAction.h"
#include "jam/JamShot.h"

namespace pads {

class ColourSkins;
class Element;
class KeyPlay;
class PadBank;
class Scene;

// Keeps the jam: from the first restart of the loops with a pad sounding (the first pad
// switched on after start-up or STOP ALL, a song started...) every change of what sounds or
// shows, as actions stamped with the frame they took effect on. It looks at the toy once per
// commit, whatever made the change (a touch, a key, the key recorder's playback, the song maker,
// a random mix), so it records outcomes, never seeds.
//
// The last ten minutes are kept: older actions are folded into the state the kept part starts
// from. The actions live in a ring whose room (kCapacity) is reserved at construction and
// filled as the jam grows (room it has not reached costs no memory); a full ring folds its
// oldest quarter, so memory stays bounded however the toy is played.
// App thread only; step() costs a look at the 31 pads and allocates nothing.
class JamRecorder {
 public:
  static constexpr size_t kCapacity = 32768;
  static constexpr int64_t kKeptFrames = int64_t{10} * 60 * 48000;

  // Finds vcontrol, studderHold and keyss (throws MissingElement).
  JamRecorder(Scene& scene, const PadBank& bank, const ColourSkins& skins, const KeyPlay& keys);

  // Start-up, once the screen is in its start state: the state the first step compares with.
  void prepare();
  // STOP ALL runs in the current step.
  void noteStopAll() { stopAll_ = true; }
  // The next step starts a new jam from the reset a jam's playback makes.
  void beginFresh() { fresh_ = true; }
  // Once per commit, with the frame its changes take effect on.
  void step(int64_t frame);

  bool recording() const { return recording_; }
  size_t kept() const { return count_; }
  // The jam so far: the state it starts from as actions on frame 0, then what followed.
  Jam jam() const;

 private:
  JamShot take() const;
  const JamAction& at(size_t i) const { return ring_[(head_ + i) % kCapacity]; }
  void append(const JamAction& action);
  void fold(size_t count);

  const PadBank& bank_;
  const ColourSkins& skins_;
  const KeyPlay& keys_;
  const Element& vcontrol_;
  const Element& studderHold_;
  const Element& keyss_;

  JamShot last_;  // the toy as the actions so far leave it
  JamShot base_;  // where the kept actions start from
  bool recording_ = false;
  bool stopAll_ = false;
  bool fresh_ = false;
  int64_t startFrame_ = 0;
  std::vector<JamAction> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace pads
