/*
 * Timers run up to musical time, and ending() is asked again after them because a handler may
 * request an exit.
 */
#include "platform/shared/steps/AppSteps.h"

namespace pads {

void AppSteps::runDueTimers() {
  scheduler_.advanceWhile(clock_.musicMs(), [this] { return !ending(); });
  mixer_.commit();
}

bool AppSteps::frame() {
  runDueTimers();
  if (ending()) return false;
  scene_.frameTick();
  mixer_.commit();
  return !ending();
}

}  // namespace pads
