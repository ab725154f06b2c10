#pragma once

#include "platform/ports/Clock.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/steps/LifeState.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

// The three steps the app's work runs in, and when what it changes in the sound is committed:
// the timing contract every backend keeps.
//
// - An event (input, or other news from the system): the timers due by now run first, so that
//   its handlers count from the present; then it is handled; then what it changed is committed
//   as one state.
// - A look at the timers: everything due by now runs in due order, each at its own moment, and
//   then one commit, so that after a stall the missed ticks run in order and what they changed
//   reaches the sound at once rather than as a flood.
// - A frame: the timers due, the frame handlers, one commit.
//
// Once the program is ending (an exit was asked for) nothing more runs: an event is dropped and
// the timers still pending stay so. App thread; allocates only what the handlers do.
class AppSteps {
 public:
  AppSteps(Scene& scene, Scheduler& scheduler, Mixer& mixer, const Clock& clock,
           const LifeState& life)
      : scene_(scene), scheduler_(scheduler), mixer_(mixer), clock_(clock), life_(life) {}

  // One event, handled by `handle()`. Returns false when it was dropped because the program is
  // ending, also where one of the timers due before it has just asked to end.
  template <class Handle>
  bool event(Handle&& handle) {
    runDueTimers();
    return handleNow(handle);
  }

  // The end of an event alone, for a backend whose timers run only when it moves its clock on
  // (the headless platform's test does that): unless the program is ending, `handle()` runs,
  // and what it changed is committed as one state. Returns false when it was dropped.
  template <class Handle>
  bool handleNow(Handle&& handle) {
    if (ending()) return false;
    handle();
    mixer_.commit();
    return true;
  }

  // One look at the timers.
  void runDueTimers();

  // One frame. Returns false when the program is ending, so there is nothing to draw.
  bool frame();

  bool ending() const { return life_.ending(); }

 private:
  Scene& scene_;
  Scheduler& scheduler_;
  Mixer& mixer_;
  const Clock& clock_;
  const LifeState& life_;
};

}  // namespace pads
