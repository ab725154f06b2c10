#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "composer/Random.h"
#include "controls/ColourSkins.h"
#include "pads/PadBank.h"
#include "platform/ports/DebugLog.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

// The song generator: a click on songgen switches on one random pad of each part (song, drums,
// extras) for its part's time, and three repeating re-roll timers keep choosing further pads
// every 15 s (song, which also steps the colour skin), 60 s (drums) and 30 s (extras) until
// stop-all. It writes its steps and choices to the debug log.
//
// Each choice of pad p attaches one more autooff(p) to p's auto-off timer; nothing is ever
// detached, so when the timer fires every action attached since start-up runs (the pad goes
// off once in effect). That costs one small action per choice for the
// life of the app, and a firing takes time in proportion to the choices of its pad.
//
// An auto-off due at the same moment as a re-roll tick runs first: the old pad goes off before
// the new one comes in, so a pad chosen again at that moment sounds its full time.
// App thread only.
class SongGenerator {
 public:
  // Finds songgen and stopgen (throws MissingElement).
  SongGenerator(Scene& scene, Scheduler& scheduler, DebugLog& log, PadBank& bank,
                ColourSkins& skins, Random& random);

  // The latest song or extras choice, and the latest drum choice.
  double randomnumber = 0;
  double randomnumber5 = 0;

  // Start-up: make each pad's auto-off timer (not started, no action); hide stopgen; make the
  // three re-roll timers with their ticks (not started); connect stopgen to `stopall` and a
  // click on songgen to gensong, gendrums and gensongextras, in that order.
  void setup(std::function<void()> stopall);

  void gensong();
  void gendrums();
  void gensongextras();
  void songtick();
  void drumtick();
  void extratick();

  // Switches pad `number` on for the generator and arms its auto-off.
  void genpadon(int number);
  // The switch-off that the auto-off timer of pad `number` runs.
  void autooff(int number);

  // Back to idle, for stop-all and silence-all: songgen shown, stopgen hidden.
  void showStart();
  // Stop-all: every auto-off timer and the three re-roll timers stopped and reset.
  void resetTimers();
  // Silence-all: the song re-roll stopped, keeping its count.
  void stopSongTimer();

  Timer& songtimer() { return *songtimer_; }
  Timer& drumtimer() { return *drumtimer_; }
  Timer& extratimer() { return *extratimer_; }

 private:
  void showRunning();
  // Draws a choice from `part`, keeps it in `choice`, logs it and switches its pad on.
  void choose(std::span<const int> part, double& choice);

  Scheduler& scheduler_;
  DebugLog& log_;
  PadBank& bank_;
  ColourSkins& skins_;
  Random& random_;
  Element& songgen_;
  Element& stopgen_;
  Timer* songtimer_ = nullptr;
  Timer* drumtimer_ = nullptr;
  Timer* extratimer_ = nullptr;
  // When each pad's auto-off last switched it off; a firing's later actions find it done.
  std::array<int64_t, kPadCount> switchedOffAtMs_;
};

}  // namespace pads
