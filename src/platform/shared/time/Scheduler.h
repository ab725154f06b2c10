#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/shared/time/Timer.h"

namespace pads {

// Runs timers and deferred calls on the app thread in due order. The platform drives it: it
// calls advanceTo() with its clock's time before handling input, and the handlers that start
// timers then count from that time. Things due at the same moment run by their timer's tie rank
// (lower first; deferred calls have rank 0), then in the order in which they were scheduled.
// While an action runs, now() is the moment it was due.
// App thread only.
class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Makes a timer, not started. The scheduler owns it; it lives as long as the scheduler.
  // `tieRank` orders its ticks among things due at the same moment (see above).
  Timer& createTimer(int64_t delayMs, int repeatCount, int tieRank = 0);

  // Calls `action` once, `delayMs` from now.
  void defer(int64_t delayMs, std::function<void()> action);

  // Runs, in due order, every tick and deferred call due at or before `nowMs`, then sets now()
  // to `nowMs`. Time never goes back: an earlier `nowMs` only runs what is already due.
  void advanceTo(int64_t nowMs);

  // advanceTo(nowMs), one due moment at a time, stopping early, with the rest left pending,
  // once `keepGoing()` is false (the program ends).
  template <class KeepGoing>
  void advanceWhile(int64_t nowMs, KeepGoing keepGoing) {
    for (auto due = nextDue(); due && *due <= nowMs && keepGoing(); due = nextDue()) advanceTo(*due);
    if (keepGoing()) advanceTo(nowMs);
  }

  int64_t now() const { return nowMs_; }
  // When the next tick or deferred call is due, if any is pending.
  std::optional<int64_t> nextDue() const;

 private:
  friend class Timer;
  struct Deferred {
    int64_t dueMs;
    uint64_t order;
    std::function<void()> run;
  };

  uint64_t nextOrder() { return order_++; }

  std::deque<Timer> timers_;  // stable addresses
  std::vector<Deferred> deferred_;
  int64_t nowMs_ = 0;
  uint64_t order_ = 0;
};

}  // namespace pads
