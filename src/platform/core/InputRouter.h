#pragma once

#include <cstdint>

#include "platform/screen/FingerIds.h"
#include "platform/screen/Letterbox.h"

namespace pads {

class Scene;
struct KeyEvent;

// Feeds what a backend's mouse, touch screen and keyboard report into the scene, positions
// turned from the backend's area (window coordinates, canvas pixels) into layout units.
//
// - The mouse is the scene's kMouse: a press of its left button is the first touch point (it
//   raises touch-begin and the mouse events), it drags while the button is held and hovers
//   otherwise. A press while the button is down, or a release while it is up, is ignored.
// - Every touch finger gets a small id of its own, so each raises touch-begin; the scene makes
//   only the first finger down the pointer that raises the mouse events. A touch the system
//   cancels ends as a lifted one does.
// - Keys go to the scene as they are.
//
// What stays with the backend: leaving out the mouse events its system makes up from touches,
// and naming each finger by its touch device and its finger id. App thread.
class InputRouter {
 public:
  // `view` maps the layout into the backend's area; its owner keeps it up to date.
  InputRouter(Scene& scene, const Letterbox& view) : scene_(scene), view_(view) {}

  void mouseButton(bool down, Point at);
  void mouseMoved(Point at);
  // The mouse left the area: nothing is under it any more, unless its button is held or a drag
  // follows it.
  void mouseLeft();

  void fingerDown(int64_t touch, int64_t finger, Point at);
  void fingerMoved(int64_t touch, int64_t finger, Point at);
  // The finger was lifted, or the system cancelled its touch.
  void fingerUp(int64_t touch, int64_t finger, Point at);

  void key(bool down, const KeyEvent& event);

 private:
  Scene& scene_;
  const Letterbox& view_;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace pads
