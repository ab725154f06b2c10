#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ports/Services.h"
#include "platform/shared/ads/HouseAdService.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/steps/AppSteps.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/shared/screen/Letterbox.h"
#include "platform/shared/time/Scheduler.h"
#include "platform/backends/web/WebClock.h"
#include "platform/backends/web/WebDebugLog.h"
#include "platform/backends/web/WebInput.h"
#include "platform/backends/web/WebMidiPort.h"
#include "platform/backends/web/WebSceneRenderer.h"
#include "platform/backends/web/WebSystemServices.h"

namespace pads {

// The platform in a browser page: the canvas and its drawing, touch, mouse and keys, the mixer
// in an AudioWorklet, the clocks, the timers, the system services and the house ad service
// (as on the desktop). The program goes to the background when the page is hidden. The layout
// is letterboxed inside the screen's safe area (clear of a notch and the home indicator).
//
// The browser drives it: run() shows the first frame, calls the startup action and returns;
// from then on step() runs on every animation frame the browser gives while anything changes (a
// frame that draws nothing is the last until an input event, a timer or news from the sound's
// readings, or while a field shows its blinking caret), and a timeout wakes the
// page for the next due timer between frames, so timers keep their own time rather than the
// frame's (a hidden page gets no frames, but its timers still run, as slowly as the browser
// lets them). Events, looks at the timers and frames run and commit their sound as AppSteps
// says. When the program asks to end, the sound stops, input is let go and the page shows that
// the toy has ended. Main thread.
class WebPlatform final : private InputSink {
 public:
  // Throws MissingElement when the layout lacks an element of the house ads. `storeWebsite` is
  // the store's website, for store addresses outside Android.
  WebPlatform(Layout layout, HouseAdSettings ads, std::string storeWebsite);
  ~WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  Services services();
  Mixer& mixer() { return mixer_; }
  Scene& scene() { return *scene_; }

  // Opens the audio, shows the first frame, runs `startup` and hands over to the browser.
  void run(const std::function<void()>& startup);
  // One displayed frame: due timers, the frame handlers, drawing.
  // Returns whether it drew anything.
  bool step();

  // Sound `id` reached the worklet, `frames` long: the library knows its length, and frames
  // run again to show it (its pad's meter stops showing it coming).
  void soundArrived(SoundId id, int64_t frames);

  // Where `element` is on the page, in CSS pixels from the canvas's top-left corner.
  Rect cssRect(const Element& element) const;
  // What a finger at a point of the page (CSS pixels from the canvas's top-left corner) takes,
  // if anything (Scene::fingerHitTest).
  const Element* fingerAt(double cssX, double cssY);

  // The page's MIDI: the bytes of one message from input `source`, put in the inbox; a
  // controller's output connected. Each is an event.
  std::array<uint8_t, 256>& midiInbox() { return midi_.inbox(); }
  void midiIn(int source, size_t count);
  void midiConnected();

 private:
  void event(const std::function<void()>& handle) override;
  bool ending() const { return system_.ending(); }
  // Musical time follows the worklet's frames, or the steady clock while the context does not
  // run.
  void followSound();
  void afterWork();
  void wakeForTimers();
  // Asks for animation frames again, if they had stopped.
  void wakeFrames();
  void updateView();
  void updateCursor();
  void end();
  static EM_BOOL onFrame(double time, void* self);
  static void onTimeout(void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);
  void readSafeArea();

  std::unique_ptr<Scene> scene_;
  Color background_;
  WebClock clock_;
  Scheduler scheduler_;
  Mixer mixer_;
  WebDebugLog log_;
  WebSystemServices system_;
  AppSteps steps_{*scene_, scheduler_, mixer_, clock_, system_};
  HouseAdService ads_;
  WebMidiPort midi_;
  Letterbox view_;  // layout to canvas pixels
  Insets safeArea_;  // in CSS px: what the layout keeps clear of
  double pixelsPerCssPixel_ = 1;
  WebInput input_{*scene_, system_, *this, view_, pixelsPerCssPixel_};
  WebSceneRenderer renderer_;
  long timeout_ = 0;  // 0: none pending
  int64_t timeoutDue_ = 0;  // the moment the pending timeout is for
  bool running_ = false;
  bool framesRunning_ = false;
  bool ended_ = false;
  bool handCursor_ = false;
};

}  // namespace pads
