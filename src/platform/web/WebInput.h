#pragma once

#include <emscripten/html5.h>

#include "platform/screen/FingerIds.h"
#include "platform/screen/Letterbox.h"

namespace pads {

class Scene;
class WebSystemServices;
struct KeyEvent;

// What surrounds the handling of one input event: the timers due before it run first, and what
// it changes in the sound is committed as one state after it. beginEvent() returns false when the
// program has ended and the event is to be dropped; endEvent() follows only a true one.
class InputSink {
 public:
  virtual bool beginEvent() = 0;
  virtual void endEvent() = 0;

 protected:
  ~InputSink() = default;
};

// Feeds the page's touch, mouse and key events into the scene, in layout units.
//
// Touch: every finger gets a small id of its own; the browser's mouse events that imitate a
// touch are cancelled, so a finger is never also the mouse (the scene makes the first finger
// the primary pointer). Mouse: the scene's kMouse, dragging while its left button is down and
// hovering otherwise, also outside the canvas while a button is held.
// Keys: the legacy key code and the character of the key value. A phone keyboard that reports
// key code 229 hands its text to the invisible text input instead; the page script passes each
// typed character to typed(), which raises key down, the text typed into the focused field
// and key up, with the key code of the US key that types it. Main thread.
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
  // A character typed into the invisible text input without a key event of its own: 8 for a
  // deletion, 13 for a line break.
  void typed(char32_t character);

 private:
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  Point toLayout(long clientX, long clientY) const;
  void touch(int type, const EmscriptenTouchEvent& event);
  void mouse(int type, const EmscriptenMouseEvent& event);
  bool key(int type, const EmscriptenKeyboardEvent& event);
  void raiseKey(bool down, const KeyEvent& event);

  Scene& scene_;
  WebSystemServices& system_;
  InputSink& sink_;
  const Letterbox& view_;
  const double& pixelsPerCssPixel_;
  const char* canvas_ = nullptr;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace pads
