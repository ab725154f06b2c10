/*
 * Moves now() from one due moment to the next. advanceTo() looks for the earliest timer or
 * deferred call afresh on each pass, so work that a handler schedules joins the same run if it
 * falls due in time. Timers and calls draw from one order counter, which settles the ties left
 * between them.
 */
#include "platform/shared/time/Scheduler.h"

#include <algorithm>
#include <compare>

namespace pads {

namespace {

// Due order: the earlier moment first, then the lower tie rank, then the earlier scheduling.
struct DueKey {
  int64_t dueMs;
  int rank;
  uint64_t order;
  auto operator<=>(const DueKey&) const = default;  // member by member, in this order
};

}  // namespace

Timer& Scheduler::createTimer(int64_t delayMs, int repeatCount, int tieRank) {
  return timers_.emplace_back(*this, delayMs, repeatCount, tieRank);
}

void Scheduler::defer(int64_t delayMs, std::function<void()> action) {
  // A negative delay counts as 0: with now at 500, delays of -20 and 0 are both due at 500.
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
  for (;;) {
    // The first due of all timers and deferred calls.
    auto timerKey = [](const Timer& t) { return DueKey{t.dueMs_, t.tieRank_, t.order_}; };
    auto callKey = [](const Deferred& d) { return DueKey{d.dueMs, 0, d.order}; };
    Timer* timer = nullptr;
    for (Timer& t : timers_)
      if (t.running_ && t.dueMs_ <= nowMs && (!timer || timerKey(t) < timerKey(*timer))) timer = &t;
    auto call = deferred_.end();
    for (auto d = deferred_.begin(); d != deferred_.end(); ++d)
      if (d->dueMs <= nowMs && (call == deferred_.end() || callKey(*d) < callKey(*call))) call = d;

    // With both due at 100, a timer of rank -1 runs before the call and one of rank 1 after it.
    const bool callFirst = call != deferred_.end() && (!timer || callKey(*call) < timerKey(*timer));
    if (callFirst) {
      nowMs_ = std::max(nowMs_, call->dueMs);
      // Moved out and erased before it runs, because the action may call defer(), which can
      // reallocate deferred_ and leave `call` dangling.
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
