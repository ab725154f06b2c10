#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace pads {

class Scheduler;

// A repeating timer with a delay and a repeat count, run by its Scheduler on the app thread.
//
// - start() has no effect on a running timer. A stopped timer runs on from its current count;
//   one whose count has reached the repeat count starts over from 0 (a one-shot timer can be
//   fired again).
// - stop() keeps the count; reset() stops and sets the count to 0.
// - Each tick adds 1 to the count, then runs the tick actions in the order they were attached.
//   After the tick that reaches the repeat count the timer stops by itself.
// - Ticks are drift-free: each falls one delay after the previous one was due.
// App thread only. A tick allocates nothing.
class Timer {
 public:
  Timer(Scheduler& scheduler, int64_t delayMs, int repeatCount, int tieRank);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start();
  void stop();
  void reset();

  // Attaches `action` to the ticks under `name`. Attaching a name that is already attached
  // changes nothing, so the action still runs once per tick.
  void onTick(std::string name, std::function<void()> action);
  // Attaches one more unnamed action: every call adds one, so the same behaviour attached n
  // times runs n times per tick. Nothing is ever detached.
  void attach(std::function<void()> action);
  int attachedCount() const { return static_cast<int>(actions_.size()); }

  int64_t delayMs() const { return delayMs_; }
  int repeatCount() const { return repeatCount_; }
  int currentCount() const { return count_; }
  bool running() const { return running_; }

 private:
  friend class Scheduler;
  struct Action {
    std::string name;
    std::function<void()> run;
  };

  void tick();  // called by the Scheduler when due

  Scheduler& scheduler_;
  int64_t delayMs_;
  int repeatCount_;
  int tieRank_;  // orders its ticks among things due at the same moment (Scheduler)
  int count_ = 0;
  bool running_ = false;
  int64_t dueMs_ = 0;
  uint64_t order_ = 0;          // breaks ties between things due at the same moment
  std::deque<Action> actions_;  // stable addresses: an action may attach others while it runs
};

}  // namespace pads
