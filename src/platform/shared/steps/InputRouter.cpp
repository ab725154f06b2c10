/*
 * Turns pointer reports into scene calls, each reported position passing through toLayout() first.
 * mouseDown_ and fingers_ remember what is pressed, so a release or cancel reaches the scene only
 * for a pointer that is down. That state changes before the scene is called, so handlers run with
 * it already up to date.
 */
#include "platform/shared/steps/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/shared/scene/Scene.h"

namespace pads {

std::optional<Point> InputRouter::toLayout(Point at) const {
  const Point p = view_.toLayout(at);
  // The larger side sets one limit for both axes: an 800 by 600 layout accepts coordinates from
  // -80,000 to 80,000.
  constexpr double kFar = 100;  // layout sizes away from the layout
  const double far = kFar * std::max(scene_.width(), scene_.height());
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > far || std::abs(p.y) > far)
    return std::nullopt;
  return p;
}

void InputRouter::mouseButton(bool down, Point at) {
  if (down == mouseDown_) return;
  const std::optional<Point> p = toLayout(at);
  // A dropped press leaves mouseDown_ false, so the release that follows it is ignored as well.
  if (down && !p) return;
  mouseDown_ = down;
  if (down)
    scene_.pointerDown(Scene::kMouse, p->x, p->y);
  else if (p)
    scene_.pointerUp(Scene::kMouse, p->x, p->y);
  else
    scene_.pointerCancel(Scene::kMouse);
}

void InputRouter::mouseMoved(Point at) {
  const std::optional<Point> p = toLayout(at);
  if (!p) return;
  if (mouseDown_)
    scene_.pointerMove(Scene::kMouse, p->x, p->y);
  else
    scene_.hover(p->x, p->y);
}

void InputRouter::mouseLeft() {
  if (mouseDown_ || scene_.dragged()) return;
  // Finite, yet far beyond the limit in toLayout(), which is why it goes to the scene directly.
  constexpr double kFarAway = -std::numeric_limits<double>::max();
  scene_.hover(kFarAway, kFarAway);
}

void InputRouter::fingerDown(int64_t touch, int64_t finger, Point at) {
  const std::optional<Point> p = toLayout(at);
  if (!p) return;
  scene_.pointerDown(fingers_.press(touch, finger), p->x, p->y);
}

void InputRouter::fingerMoved(int64_t touch, int64_t finger, Point at) {
  const std::optional<Point> p = toLayout(at);
  if (!p) return;
  if (auto id = fingers_.find(touch, finger)) scene_.pointerMove(*id, p->x, p->y);
}

void InputRouter::fingerUp(int64_t touch, int64_t finger, Point at) {
  const std::optional<Point> p = toLayout(at);
  // The finger must be released even without a usable position, or fingersDown() would go on
  // counting it.
  if (!p) return fingerCancelled(touch, finger);
  if (auto id = fingers_.release(touch, finger)) scene_.pointerUp(*id, p->x, p->y);
}

void InputRouter::fingerCancelled(int64_t touch, int64_t finger) {
  if (auto id = fingers_.release(touch, finger)) scene_.pointerCancel(*id);
}

void InputRouter::endLostFingers(
    const std::function<bool(int64_t touch, int64_t finger)>& stillDown) {
  // Each pass searches afresh, because fingerCancelled() removes the entry just found; that
  // removal is also what ends the loop.
  const auto lost = [&](int64_t touch, int64_t finger) { return !stillDown(touch, finger); };
  while (auto gone = fingers_.findIf(lost)) fingerCancelled(gone->touch, gone->finger);
}

void InputRouter::cancelAll() {
  endLostFingers([](int64_t, int64_t) { return false; });
  if (!mouseDown_) return;
  mouseDown_ = false;
  scene_.pointerCancel(Scene::kMouse);
}

void InputRouter::key(bool down, const KeyEvent& event) {
  if (down)
    scene_.keyDown(event);
  else
    scene_.keyUp(event);
}

}  // namespace pads
