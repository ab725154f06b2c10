#include "platform/shared/time/Timer.h"

#include <algorithm>

#include "platform/shared/time/Scheduler.h"

namespace pads {

Timer::Timer(Scheduler& scheduler, int64_t delayMs, int repeatCount, int tieRank)
    : scheduler_(scheduler), delayMs_(delayMs), repeatCount_(repeatCount), tieRank_(tieRank) {}

void Timer::start() {
  if (running_) return;
  if (repeatCount_ > 0 && count_ >= repeatCount_) count_ = 0;
  running_ = true;
  dueMs_ = scheduler_.now() + delayMs_;
  order_ = scheduler_.nextOrder();
}

void Timer::stop() {
  running_ = false;
}

void Timer::reset() {
  running_ = false;
  count_ = 0;
}

void Timer::onTick(std::string name, std::function<void()> action) {
  const bool attached = std::any_of(actions_.begin(), actions_.end(),
                                    [&](const Action& a) { return a.name == name; });
  if (!attached) actions_.push_back({std::move(name), std::move(action)});
}

void Timer::attach(std::function<void()> action) {
  actions_.push_back({std::string(), std::move(action)});
}

void Timer::tick() {
  ++count_;
  if (repeatCount_ > 0 && count_ >= repeatCount_) {
    running_ = false;
  } else {
    dueMs_ += delayMs_;
    order_ = scheduler_.nextOrder();
  }
  // An action may attach further actions (they run from the next tick) or stop, reset and
  // restart this timer. The deque keeps the running action where it is while others are added.
  const size_t attachedNow = actions_.size();
  for (size_t k = 0; k < attachedNow; ++k) actions_[k].run();
}

}  // namespace pads
