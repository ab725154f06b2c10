/*
 * Switches looping pads by volume alone, so the loops keep running in step. The start-up calls
 * must run in order: createLoops() sets the sound and silent setting that startLoops() uses, and
 * startLoops() yields the channels that arm() and later switches address. From then on touches
 * drive togglepad(), which reads `hup` (true while idle) to choose a direction, and volume changes
 * reach the mixer through apply().
 */
#include "pads/PadBank.h"

#include "platform/shared/time/Timer.h"

namespace pads {
namespace {

constexpr int kLoopCount = 9999;  // over ten hours of a 3.75 s loop: the life of the app
constexpr double kPad1OffKnobY = 32;

}  // namespace

PadBank::PadBank(Scene& scene, Mixer& mixer, const SoundLibrary& sounds)
    : mixer_(mixer), sounds_(sounds) {
  for (int n = 1; n <= kPadCount; ++n) {
    Pad& p = pad(n);
    p.number = n;
    p.happer = &scene.require(padElementName("happer", n));
    p.g = &scene.require(padElementName("g", n));
    p.gg = &scene.require(padElementName("gg", n));
    p.capper = &scene.require(padElementName("capper", n));
    p.dapper = &scene.require(padElementName("dapper", n));
    p.l = &scene.require(padElementName("l", n));
    p.x = &scene.require(padElementName("x", n));
    p.knob = &scene.require(knobName(n));
    p.groove = &scene.require(grooveName(n));
    if (p.hasStutter()) {
      p.blinker = &scene.require(padElementName("studderHold.blinker", n));
      p.blinkerstop = &scene.require(padElementName("studderHold.blinkerstop", n));
    }
  }
}

void PadBank::createLoops() {
  for (int n = kPadCount; n >= 1; --n) {
    Pad& p = pad(n);
    p.s = sounds_.id(padElementName("b", n));
    p.myVolume = 0;
    p.myTransform = VolumeSetting{p.myVolume};
  }
}

void PadBank::startLoops() {
  for (Pad& p : pads_) {
    p.channel = mixer_.start(p.s, 0, kLoopCount);
    // A start carries no volume, so the silent setting has to follow it at once.
    apply(p);
  }
}

void PadBank::hideLit() {
  for (Pad& p : pads_) {
    p.g->setVisible(false);
    p.gg->setVisible(false);
  }
}

void PadBank::arm() {
  for (Pad& p : pads_) {
    apply(p);
    p.hup = true;
    const int n = p.number;
    // The handler keeps `this`, so the bank must stay at its address while touches can arrive.
    p.happer->connect(PointerEvent::TouchBegin, padElementName("togglepad", n),
                      [this, n] { togglepad(n); });
  }
}

void PadBank::resync() {
  for (Pad& p : pads_) {
    // A restart gives the playback a new generation, and the mixer ignores commands for the old
    // one, so `channel` must be replaced before the volume is set.
    p.channel = mixer_.restart(p.channel, p.s, 0, kLoopCount);
    if (p.hup) switchVolume(p, 0);
  }
}

void PadBank::togglepad(int number) {
  Pad& p = pad(number);
  if (p.hup) {
    if (restarter) {
      // The touched pad is still idle here, so resync() mutes its new playback and padon() then
      // raises it to 1.
      resync();
      restarter = false;
    }
    padon(number);
    return;
  }
  // The switch-off: the stutter stopped, then the switch itself; pad 1 alone parks its knob
  // partway down in between.
  stopStutter(p);
  if (number == 1) p.knob->setY(kPad1OffKnobY);
  switchOff(p);
}

void PadBank::padon(int number) {
  Pad& p = pad(number);
  readyStutter(p);
  switchOn(p);
}

void PadBank::readyStutter(Pad& p) {
  if (!p.hasStutter()) return;
  p.blinker->setVisible(true);
  p.blinkerstop->setVisible(false);
}

void PadBank::stopStutter(Pad& p) {
  if (!p.hasStutter()) return;
  // Stopped, not reset: a later start goes on from the ticks it had reached.
  p.blinker->setVisible(false);
  p.blinkerstop->setVisible(false);
  p.blinktime->stop();
}

void PadBank::switchOn(Pad& p) {
  p.g->setVisible(true);
  p.gg->setVisible(true);
  p.starter = true;
  switchVolume(p, 1);
  p.hup = false;
}

void PadBank::switchOff(Pad& p) {
  p.g->setVisible(false);
  p.gg->setVisible(false);
  p.starter = false;
  switchVolume(p, 0);
  p.hup = true;
}

void PadBank::switchVolume(Pad& p, double volume) {
  p.myVolume = volume;
  p.myTransform = VolumeSetting{p.myVolume};
  apply(p);
}

void PadBank::apply(const Pad& p) {
  // The mixer gets `myTransform`, so changing `myVolume` alone is not heard.
  mixer_.setVolume(p.channel, p.myTransform.volume);
}

// Lit layers, `starter` and the stutter stay as they were; the next touch on any pad switches it
// on.
void PadBank::silenceAll() {
  for (Pad& p : pads_) {
    switchVolume(p, 0);
    p.hup = true;
  }
}

}  // namespace pads
