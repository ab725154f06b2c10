#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Services.h"
#include "platform/audio/Mixer.h"
#include "platform/headless/HeadlessAdService.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/scene/Scene.h"
#include "platform/time/Scheduler.h"

namespace pads {

// The whole platform without window or sound device: a virtual clock the test advances, the
// scene without pixels, the mixer rendered offline on demand. Every input call runs its
// handlers to the end and then commits what they changed in the sound as one state, as the
// desktop loop does after each event.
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

  // Moves virtual time on by `ms`, running every timer tick and deferred call due on the way,
  // each at its own moment, each followed by a commit of what it changed in the sound.
  void advance(int64_t ms);
  // One displayed frame: the frame handlers run.
  void frame();

  // Input in layout units; each call is one event.
  void pointerDown(int finger, double x, double y);
  void pointerMove(int finger, double x, double y);
  void pointerUp(int finger, double x, double y);
  void keyDown(const KeyEvent& event);
  void keyUp(const KeyEvent& event);
  // The primary pointer pressed and released at the centre of a named element.
  void tap(std::string_view element);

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
};

}  // namespace pads
