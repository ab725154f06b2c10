#pragma once

#include <functional>
#include <memory>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ports/Services.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/steps/AppSteps.h"
#include "platform/backends/headless/HeadlessAdService.h"
#include "platform/backends/headless/HeadlessClock.h"
#include "platform/backends/headless/HeadlessMidiPort.h"
#include "platform/backends/headless/HeadlessServices.h"
#include "platform/shared/midi/MidiParser.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

// The whole platform without window or sound device: a virtual clock the test advances, the
// scene without pixels, the mixer rendered offline on demand. Looks at the timers and frames
// run and commit their sound as on every backend (AppSteps). The test is the clock: the timers
// run only when it advances the clock or shows a frame, so an input call goes straight to its
// handlers and commits (where a real backend's event looks at the timers first, advance(0)
// does it here).
class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(std::unique_ptr<Scene> scene);

  Services services();
  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return scheduler_; }
  Mixer& mixer() { return mixer_; }
  HeadlessClock& clock() { return clock_; }
  MemoryDebugLog& log() { return log_; }
  HeadlessSystemServices& system() { return system_; }
  HeadlessAdService& ads() { return ads_; }
  HeadlessMidiPort& midi() { return midi_; }

  // The program's start: `startup` runs as the first event.
  void start(const std::function<void()>& startup);
  // Moves virtual time on by `ms`, stopping at each moment a timer tick or deferred call is due
  // on the way for a look at the timers there, so each moment's changes are a state of their
  // own; then a last look at the end.
  void advance(int64_t ms);
  // One displayed frame.
  void frame();

  // The system sends the program to the background (true) or brings it back (false).
  void setInBackground(bool background);
  // Input in layout units.
  void pointerDown(int finger, double x, double y);
  void pointerMove(int finger, double x, double y);
  void pointerUp(int finger, double x, double y);
  void keyDown(const KeyEvent& event);
  void keyUp(const KeyEvent& event);
  // The primary pointer pressed and released at the centre of a named element.
  void tap(std::string_view element);
  // Bytes from a pad controller, read as one stream; each message read is an event.
  void midiIn(const std::vector<uint8_t>& bytes);
  // A pad controller connects.
  void midiConnected();

  // Renders `frames` frames offline in blocks of `blockFrames`; returns them interleaved.
  std::vector<float> render(int64_t frames, int blockFrames = 256);

 private:
  std::unique_ptr<Scene> scene_;
  HeadlessClock clock_;
  Scheduler scheduler_;
  Mixer mixer_;
  MemoryDebugLog log_;
  HeadlessSystemServices system_;
  HeadlessAdService ads_;
  HeadlessMidiPort midi_;
  MidiParser midiParser_;
  AppSteps steps_{*scene_, scheduler_, mixer_, clock_, system_};
};

}  // namespace pads
