#pragma once

#include <SDL_events.h>

#include "platform/screen/FingerIds.h"
#include "platform/screen/Letterbox.h"

namespace pads {

class Scene;

// Feeds SDL's mouse, touch and key events into the scene, in layout units. The mouse is the
// scene's kMouse: it drags while its left button is down and hovers otherwise. Touch fingers
// get small ids of their own. Keys arrive as key codes and typed characters of a US layout,
// repeats included. App thread.
class SdlInput {
 public:
  // `windowView` maps the layout into window coordinates; its owner keeps it up to date.
  SdlInput(Scene& scene, const Letterbox& windowView) : scene_(scene), view_(windowView) {}

  // Passes `event` on to the scene if it is input; other events are ignored.
  void handle(const SDL_Event& event);
  // The mouse left the window: nothing is under it any more.
  void mouseLeft();

 private:
  Point toLayout(double windowX, double windowY) const {
    return view_.toLayout({windowX, windowY});
  }

  Scene& scene_;
  const Letterbox& view_;
  FingerIds fingers_;
  bool mouseDown_ = false;
};

}  // namespace pads
