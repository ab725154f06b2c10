/*
 * Translates SDL events into the scene's pointer, hover and key calls, with window positions
 * mapped to layout units. mouseDown_ decides whether mouse motion is a drag or a hover, and
 * fingers_ gives each finger an id from its press to its release.
 */
#include "platform/sdl/SdlInput.h"

#include <limits>

#include "platform/scene/Scene.h"
#include "platform/sdl/KeyTranslation.h"

namespace pads {

void SdlInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      // SDL can also report touches as mouse events; those are dropped because the finger events
      // already deliver them.
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // A repeated press or release is dropped, so the scene gets the mouse's presses and releases
      // in turn.
      if (down == mouseDown_) return;
      mouseDown_ = down;
      const Point p = toLayout(b.x, b.y);
      if (down)
        scene_.pointerDown(Scene::kMouse, p.x, p.y);
      else
        scene_.pointerUp(Scene::kMouse, p.x, p.y);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      const Point p = toLayout(event.motion.x, event.motion.y);
      if (mouseDown_)
        scene_.pointerMove(Scene::kMouse, p.x, p.y);
      else
        scene_.hover(p.x, p.y);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      // Finger positions are fractions of the window.
      const Point p = toLayout(f.x * view_.areaWidth, f.y * view_.areaHeight);
      if (event.type == SDL_FINGERDOWN) {
        scene_.pointerDown(fingers_.press(f.touchId, f.fingerId), p.x, p.y);
      } else if (event.type == SDL_FINGERMOTION) {
        // A finger without an id, such as one whose press was not seen, moves nothing.
        if (auto id = fingers_.find(f.touchId, f.fingerId)) scene_.pointerMove(*id, p.x, p.y);
      } else if (auto id = fingers_.release(f.touchId, f.fingerId)) {
        scene_.pointerUp(*id, p.x, p.y);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = event.key.keysym;
      const KeyEvent translated{domKeyCode(key.sym), typedCharCode(key.sym, key.mod)};
      if (event.type == SDL_KEYDOWN)
        scene_.keyDown(translated);
      else
        scene_.keyUp(translated);
      return;
    }
    default:
      return;
  }
}

void SdlInput::mouseLeft() {
  // The window keeps the mouse while its button is held, and a drag follows it further.
  if (mouseDown_ || scene_.dragged()) return;
  constexpr double kFarAway = -std::numeric_limits<double>::max();
  // Already in layout units, so it bypasses toLayout().
  scene_.hover(kFarAway, kFarAway);
}

}  // namespace pads
