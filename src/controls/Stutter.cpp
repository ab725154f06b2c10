#include "controls/Stutter.h"

#include "controls/SliderLevel.h"
#include "platform/shared/time/Timer.h"

namespace pads {

Stutter::Profile Stutter::profile(int pad) {
  if (pad <= 15) {
    // Pad 2 stutters less deep than the rest of the top row.
    const PointerEvent event = pad == 2 ? PointerEvent::TouchBegin : PointerEvent::Click;
    return {event, 100, knobHomeY(pad), knobHomeY(pad) + 0.1, pad == 2 ? 42.0 : 49.0};
  }
  return {PointerEvent::TouchBegin, pad == 30 ? 30 : 100, knobHomeY(pad), knobHomeY(pad), 780.1};
}

Stutter::Stutter(Scene& scene, Scheduler& scheduler, PadBank& bank)
    : scheduler_(scheduler),
      bank_(bank),
      studderHold_(scene.require("studderHold")),
      studderControl_(scene.require("studderControl")) {}

void Stutter::hideContainer() {
  studderHold_.setVisible(false);
}

void Stutter::setup() {
  for (int n = 1; n <= kStutterPadCount; ++n) {
    Pad& p = bank_.pad(n);
    const Profile pr = profile(n);
    p.blinker->setVisible(false);
    p.blinkerstop->setVisible(false);
    p.blinktime = &scheduler_.createTimer(pr.delayMs, kRepeatCount);
    p.blinker->connect(pr.event, padElementName("blinkme", n), [this, n] { blinkme(n); });
    p.blinkerstop->connect(pr.event, padElementName("blinkmestop", n),
                           [this, n] { blinkmestop(n); });
  }
  // The container starts hidden and every stop-all hides it again; this button is the user's
  // way to reveal the stutter buttons (and put them away).
  studderControl_.connect(PointerEvent::TouchBegin, "togglestutter",
                          [this] { studderHold_.setVisible(!studderHold_.visible()); });
}

void Stutter::blinkme(int pad) {
  Pad& p = bank_.pad(pad);
  p.blinker->setVisible(false);
  p.blinkerstop->setVisible(true);
  p.blinktime->start();
  p.blinktime->onTick(padElementName("blinkvolume", pad), [this, pad] { blinkvolume(pad); });
}

void Stutter::blinkvolume(int pad) {
  Pad& p = bank_.pad(pad);
  if (!p.starter || leftToJam_[static_cast<size_t>(pad)]) return;
  const Profile pr = profile(pad);
  if (p.knob->y() > pr.threshold) {
    p.knob->setY(pr.top);
    applySliderLevel(bank_, p);
  } else if (p.knob->y() < pr.low) {
    p.knob->setY(pr.low);
    applySliderLevel(bank_, p);
  }
}

void Stutter::blinkmestop(int pad) {
  Pad& p = bank_.pad(pad);
  leftToJam_[static_cast<size_t>(pad)] = false;
  p.blinker->setVisible(true);
  p.blinkerstop->setVisible(false);
  p.blinktime->stop();
  p.blinktime->reset();
  p.knob->setY(profile(pad).top);
  // The last tick may have left the loop at its quiet level; a lit pad plays at the knob's level
  // from now on, whether or not the volume view is open to follow the knob.
  if (p.starter) applySliderLevel(bank_, p);
}

void Stutter::resetAll() {
  for (int n = 1; n <= kStutterPadCount; ++n) {
    Pad& p = bank_.pad(n);
    p.blinktime->stop();
    p.blinktime->reset();
    p.knob->setY(knobHomeY(n));
  }
}

void Stutter::hideButtons() {
  for (int n = 1; n <= kStutterPadCount; ++n) bank_.pad(n).blinker->setVisible(false);
  for (int n = 1; n <= kStutterPadCount; ++n) bank_.pad(n).blinkerstop->setVisible(false);
}

}  // namespace pads
