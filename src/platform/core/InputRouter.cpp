/*
 * Turns reported positions into layout units through view_ and hands them to the scene under a
 * pointer id: Scene::kMouse for the mouse, one from fingers_ for a touch. Keys need neither.
 */
#include "platform/core/InputRouter.h"

#include <limits>

#include "platform/scene/Scene.h"

namespace pads {

void InputRouter::mouseButton(bool down, Point at) {
  // A repeated press or release stops here, so the scene sees the mouse's presses and releases
  // strictly alternate.
  if (down == mouseDown_) return;
  mouseDown_ = down;
  const Point p = view_.toLayout(at);
  if (down)
    scene_.pointerDown(Scene::kMouse, p.x, p.y);
  else
    scene_.pointerUp(Scene::kMouse, p.x, p.y);
}

void InputRouter::mouseMoved(Point at) {
  const Point p = view_.toLayout(at);
  if (mouseDown_)
    scene_.pointerMove(Scene::kMouse, p.x, p.y);
  else
    scene_.hover(p.x, p.y);
}

void InputRouter::mouseLeft() {
  if (mouseDown_ || scene_.dragged()) return;
  // The lowest finite double, far outside any layout, so the hover finds no element there.
  constexpr double kFarAway = -std::numeric_limits<double>::max();
  scene_.hover(kFarAway, kFarAway);
}

void InputRouter::fingerDown(int64_t touch, int64_t finger, Point at) {
  const Point p = view_.toLayout(at);
  scene_.pointerDown(fingers_.press(touch, finger), p.x, p.y);
}

void InputRouter::fingerMoved(int64_t touch, int64_t finger, Point at) {
  const Point p = view_.toLayout(at);
  // A finger without an id is ignored, so the scene gets no move for it.
  if (auto id = fingers_.find(touch, finger)) scene_.pointerMove(*id, p.x, p.y);
}

void InputRouter::fingerUp(int64_t touch, int64_t finger, Point at) {
  const Point p = view_.toLayout(at);
  if (auto id = fingers_.release(touch, finger)) scene_.pointerUp(*id, p.x, p.y);
}

void InputRouter::key(bool down, const KeyEvent& event) {
  if (down)
    scene_.keyDown(event);
  else
    scene_.keyUp(event);
}

}  // namespace pads
