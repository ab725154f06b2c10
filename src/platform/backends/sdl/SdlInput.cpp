/*
 * Sorts SDL events by type, brings their positions to window coordinates and their keys to codes,
 * and passes them to the router, which keeps the state of pointers. endLostFingers() works the
 * other way: the router asks about its fingers and SDL's current touch state answers.
 */
#include "platform/backends/sdl/SdlInput.h"

#include <SDL_touch.h>

#include "platform/shared/scene/Scene.h"
#include "platform/backends/sdl/KeyTranslation.h"

namespace pads {

void SdlInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      // Other buttons are dropped on press and release alike, so the router gets no unpaired half
      // of a click.
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
      router_.mouseButton(event.type == SDL_MOUSEBUTTONDOWN,
                          {static_cast<double>(b.x), static_cast<double>(b.y)});
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      router_.mouseMoved(
          {static_cast<double>(event.motion.x), static_cast<double>(event.motion.y)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // In an area 800 wide, an x of 0.25 becomes 200, the same scale as the mouse's.
      const SDL_TouchFingerEvent& f = event.tfinger;
      // Finger positions are fractions of the window.
      const Point at{f.x * view_.areaWidth, f.y * view_.areaHeight};
      if (event.type == SDL_FINGERDOWN)
        router_.fingerDown(f.touchId, f.fingerId, at);
      else if (event.type == SDL_FINGERMOTION)
        router_.fingerMoved(f.touchId, f.fingerId, at);
      else
        router_.fingerUp(f.touchId, f.fingerId, at);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& key = event.key.keysym;
      router_.key(event.type == SDL_KEYDOWN,
                  KeyEvent{domKeyCode(key.sym), typedCharCode(key.sym, key.mod)});
      return;
    }
    default:
      return;
  }
}

void SdlInput::endLostFingers() {
  // Answers true while the finger is still down. A touch device SDL no longer knows reports no
  // fingers, so its fingers count as lost.
  router_.endLostFingers([](int64_t touch, int64_t finger) {
    const int count = SDL_GetNumTouchFingers(touch);
    for (int k = 0; k < count; ++k) {
      const SDL_Finger* f = SDL_GetTouchFinger(touch, k);
      // Matched by id, as k is only a place in SDL's current list; SDL returns null for a place
      // that no longer exists.
      if (f && f->id == finger) return true;
    }
    return false;
  });
}

}  // namespace pads
