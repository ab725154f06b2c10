#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/shared/screen/FingerIds.h"
#include "platform/shared/screen/Letterbox.h"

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
//   only the first finger down the pointer that raises the mouse events.
// - A touch the system cancels ends and acts on nothing (Scene::pointerCancel): no click, no
//   release over its control, nothing chosen; the fingers still down keep their roles. So does
//   a finger whose lift was lost (the backend finds it gone from the system's touches, or the
//   window loses the focus or goes to the background), and then a held mouse button too.
// - Positions are checked here, whatever the backend promises: a press or a move at a position
//   that is not finite, or lies further from the layout than a hundred times its size, is
//   dropped; a release there ends as a cancel. So nothing the scene moves ever leaves the
//   finite numbers.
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
  // The finger was lifted.
  void fingerUp(int64_t touch, int64_t finger, Point at);
  // The system cancelled the finger's touch (a gesture of its own took it).
  void fingerCancelled(int64_t touch, int64_t finger);
  // Whether any finger is down.
  bool fingersDown() const { return !fingers_.empty(); }
  // Ends as cancelled every finger down for which `stillDown` says the system holds it no more.
  void endLostFingers(const std::function<bool(int64_t touch, int64_t finger)>& stillDown);
  // The window lost the pointers (the focus, a trip to the background): every finger down and
  // a held mouse button end as cancelled.
  void cancelAll();

  void key(bool down, const KeyEvent& event);

 private:
  // `at` in layout units, unless it is no position a pointer could have.
  std::optional<Point> toLayout(Point at) const;

  Scene& scene_;
  const Letterbox& view_;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace pads
