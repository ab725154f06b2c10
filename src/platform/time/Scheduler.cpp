/*
 * Runs timers and one-off deferred calls on a clock that advanceTo moves from one due time to the
 * next, merging both kinds into a single order. Callbacks run inside advanceTo, and what they
 * defer counts from the due time being served, not from the target time.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

namespace pads {

Timer& Scheduler::createTimer(int64_t delayMs, int repeatCount) {
  return timers_.emplace_back(*this, delayMs, repeatCount);
}

void Scheduler::defer(int64_t delayMs, std::function<void()> action) {
  // A negative delay counts as 0, so no call falls due before the current clock.
  deferred_.push_back({nowMs_ + std::max<int64_t>(delayMs, 0), nextOrder(), std::move(action)});
}

std::optional<int64_t> Scheduler::nextDue() const {
  std::optional<int64_t> due;
  for (const Timer& t : timers_)
    if (t.running_ && (!due || t.dueMs_ < *due)) due = t.dueMs_;
  for (const Deferred& d : deferred_)
    if (!due || d.dueMs < *due) due = d.dueMs;
  return due;
}

void Scheduler::advanceTo(int64_t nowMs) {
  // Each pass searches afresh, because a callback may add work: at clock 250 with target 1000, a
  // call deferred by 50 runs at 300 in this same advance.
  for (;;) {
    // The earliest due of all timers and deferred calls, ties to the one scheduled first.
    Timer* timer = nullptr;
    for (Timer& t : timers_)
      if (t.running_ && t.dueMs_ <= nowMs &&
          (!timer || t.dueMs_ < timer->dueMs_ ||
           (t.dueMs_ == timer->dueMs_ && t.order_ < timer->order_)))
        timer = &t;
    auto call = deferred_.end();
    for (auto d = deferred_.begin(); d != deferred_.end(); ++d)
      if (d->dueMs <= nowMs && (call == deferred_.end() || d->dueMs < call->dueMs ||
                                (d->dueMs == call->dueMs && d->order < call->order)))
        call = d;

    const bool callFirst =
        call != deferred_.end() && (!timer || call->dueMs < timer->dueMs_ ||
                                    (call->dueMs == timer->dueMs_ && call->order < timer->order_));
    if (callFirst) {
      nowMs_ = std::max(nowMs_, call->dueMs);
      // Moved out and erased before it runs, since the action may itself defer more and so change
      // deferred_.
      std::function<void()> run = std::move(call->run);
      deferred_.erase(call);
      run();
    } else if (timer) {
      nowMs_ = std::max(nowMs_, timer->dueMs_);
      timer->tick();
    } else {
      break;
    }
  }
  nowMs_ = std::max(nowMs_, nowMs);
}

}  // namespace pads
