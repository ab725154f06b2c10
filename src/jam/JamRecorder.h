#pragma once

#include <cstddef>
#include <vector>

#include "jam/JamAction.h"
#include "jam/JamShot.h"
#include "platform/shared/audio/Mixer.h"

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
// a random mix), so it records outcomes, never seeds. Each step's actions go out with the next
// state the mixer publishes, and take the frame the audio side reports that state took effect
// on: what is kept is what was heard, to the frame. Until the report comes (a few ms) an action
// holds the frame it was expected on; one whose report never comes (reports dropped after a long
// stall) keeps it.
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
  JamRecorder(Scene& scene, Mixer& mixer, const PadBank& bank, const ColourSkins& skins,
              const KeyPlay& keys);

  // Start-up, once the screen is in its start state: the state the first step compares with.
  void prepare();
  // STOP ALL runs in the current step.
  void noteStopAll() { stopAll_ = true; }
  // The next step starts a new jam from the reset a jam's playback makes in it.
  void beginFresh() { fresh_ = true; }
  // What the toy changed since the last step, going out with the mixer's next state, which is
  // expected to take effect on `expected`. True when it kept an action (that state must then be
  // published, changed or not, for its frame to be reported).
  bool step(int64_t expected);

  bool recording() const { return recording_; }
  // The mix's frame the jam kept starts on (its restart's, once reported).
  int64_t startFrame() const { return startFrame_; }
  size_t kept() const { return count_; }
  // The jam so far: the state it starts from as actions on frame 0, then what followed.
  Jam jam();

 private:
  // An action and the serial of the state it went out with.
  struct Kept {
    JamAction action;
    uint32_t serial = 0;
  };
  // Reports come within a few blocks; an action waits this long for one.
  static constexpr int64_t kReportFrames = 5 * 48000;

  JamShot take() const;
  Kept& kept(size_t i) { return ring_[(head_ + i) % kCapacity]; }
  const JamAction& at(size_t i) const { return ring_[(head_ + i) % kCapacity].action; }
  void append(const JamAction& action, uint32_t serial);
  void fold(size_t count);
  // Gives the actions whose states were reported their frames.
  void settle(int64_t now);

  Mixer& mixer_;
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
  int64_t startFrame_ = 0;     // the frame of the restart the jam starts from
  uint32_t startSerial_ = 0;   // its state, while its report is awaited (0: settled)
  std::vector<Kept> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  size_t settled_ = 0;  // the oldest actions that have their frames
};

}  // namespace pads
