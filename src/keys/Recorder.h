#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "keys/KeyPlay.h"
#include "platform/ports/Clock.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

// One recorded key release: the character it typed and the time since the release recorded
// before it.
struct RecordedKey {
  unsigned code = 0;  // Unicode, Shift applied; 0 for a key that types nothing
  double delay = 0;   // milliseconds; 0 for the first release recorded since start-up
};

// The keystroke recorder. Every key release of the app is appended to the recording `items`
// with its timing, except while a playback runs. playarray (shown once the recording holds an
// entry) silences every pad and plays the recording back through the playback map, each entry
// its delay after the one before, so a rhythm typed on the keyboard is heard again. reset
// (shown from a playback's first step on) empties the recording and ends a playback under way.
// The rec light shows that releases are being recorded.
//
// Playback steps are deferred calls, each scheduled by the step before when it runs; each
// step costs a look-up in the playback map and one scheduling. Releases are timed by the
// platform's steady clock, the player's own time, so a step of the wall clock (the system's
// time set) between two keys leaves their rhythm as it was typed; the steps, like every timer,
// run in musical time, the loops' own. App thread only.
class Recorder {
 public:
  // Finds playarray, reset and rec (throws MissingElement).
  Recorder(Scene& scene, Scheduler& scheduler, const Clock& clock, PadBank& bank, KeyPlay& keys);

  // The recording, oldest first; it has no limit.
  std::vector<RecordedKey> items;
  // Steady-clock time (ms) of the last recorded release; none until the first. A clear keeps
  // it, so the first release after a clear counts from the last one before.
  std::optional<double> lastKeystrokeTime;

  // Start-up: reset and playarray hidden, rec dark, the recording empty, then armrecorder().
  void setup();
  // Connects key releases to keyrecord and playarray's touch to playback; connecting what is
  // already connected changes nothing.
  void armrecorder();

  // A key release with its character code: appended to the recording.
  void keyrecord(unsigned charCode);
  // playarray touched: every pad silenced, rec dark; with a recording, recording and
  // playarray are switched off and the first entry is played at once.
  void playback();
  // One playback step: plays entry `i` (shows reset and connects it; the entry's effect) and
  // schedules the next entry after its delay, or, after the last, calls armrecorder(). An `i`
  // outside the recording ends the step with no effect.
  void playNote(int i);
  // reset touched: rec dark, the recording emptied, armrecorder(), reset and playarray hidden.
  // A step of the playback under way that is already scheduled still runs at its time but
  // does nothing, so the playback ends.
  void clearrecording();

 private:
  void schedule(int i, double delayMs);

  Scene& scene_;
  Scheduler& scheduler_;
  const Clock& clock_;
  PadBank& bank_;
  KeyPlay& keys_;
  Element& playarray_;
  Element& reset_;
  Element& rec_;
  // Counts the playbacks started and the clears; a scheduled step runs only while it still
  // belongs to the latest.
  uint64_t take_ = 0;
};

}  // namespace pads
