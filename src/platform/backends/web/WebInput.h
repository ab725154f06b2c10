#pragma once

#include <emscripten/html5.h>

#include <functional>

#include "platform/shared/steps/InputRouter.h"
#include "platform/shared/screen/Letterbox.h"

namespace pads {

class Scene;
class WebSystemServices;
struct KeyEvent;

// Where the page's input events go: the platform runs each as one of the app's events (see
// AppSteps) and then hands what came of it to the browser. An event after the program has
// ended is dropped.
class InputSink {
 public:
  virtual void event(const std::function<void()>& handle) = 0;

 protected:
  ~InputSink() = default;
};

// Hands the page's touch, mouse and key events to the shared input routing (InputRouter), in
// canvas pixels.
//
// Touch: the browser's mouse events that imitate a touch are cancelled, so a finger is never
// also the mouse. A touchcancel ends its fingers acting on nothing, and so does every touch
// event for a finger that is no longer among the page's touches (its lift was lost), and the
// window's losing the focus for every finger and a held mouse button.
// Mouse: its moves and releases are followed outside the canvas too, so a drag goes on there.
// Keys: the legacy key code and the character of the key value. A phone keyboard that reports
// key code 229 hands its text to the invisible text input instead; the page script passes each
// typed character to typed(), which raises key down, the text typed into the focused field and
// key up, with the key code of the US key that types it. Main thread.
class WebInput {
 public:
  // `view` maps the layout into the canvas's pixels and `pixelsPerCssPixel` CSS pixels into
  // canvas pixels; their owner keeps both up to date.
  WebInput(Scene& scene, WebSystemServices& system, InputSink& sink, const Letterbox& view,
           const double& pixelsPerCssPixel);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Starts listening on the canvas `canvasSelector` (touch, mouse presses) and the window
  // (keys, mouse moves and releases).
  void attach(const char* canvasSelector);
  // Stops listening.
  void detach();
  // Whether a screen that holds the keys (the interstitial) is up, told after every event and
  // frame: while one is, Back in the browser closes it as Escape does (through a close watcher
  // where the browser has one, and a history entry of the toy's own); elsewhere Back is the
  // browser's.
  void followBack(bool screenUp);
  // The page lost the pointers (it was hidden): fingers and a held mouse button end as
  // cancelled.
  void cancelAll();
  // Back was pressed while a screen was up: raises Escape down and up.
  void back();
  // A character typed into the invisible text input without a key event of its own: 8 for a
  // deletion, 13 for a line break.
  void typed(char32_t character);

 private:
  // Sets the listeners on the canvas and the window, or takes them away.
  void listen(bool on);
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* self);
  Point toCanvas(long clientX, long clientY) const;
  void touch(int type, const EmscriptenTouchEvent& event);
  void mouse(int type, const EmscriptenMouseEvent& event);
  bool key(int type, const EmscriptenKeyboardEvent& event);
  void raiseKey(bool down, const KeyEvent& event);

  WebSystemServices& system_;
  InputSink& sink_;
  const double& pixelsPerCssPixel_;
  InputRouter router_;
  const char* canvas_ = nullptr;
  bool backHeld_ = false;
};

}  // namespace pads
