#pragma once

#include <SDL_events.h>

#include "platform/shared/steps/InputRouter.h"
#include "platform/shared/screen/Letterbox.h"

namespace pads {

class Scene;

// Hands SDL's mouse, touch and key events to the shared input routing (InputRouter), in window
// coordinates. The mouse events SDL makes up from touches are left out: the fingers come as
// they are. Keys arrive as key codes and typed characters of a US layout, repeats included.
// App thread.
class SdlInput {
 public:
  // `windowView` maps the layout into window coordinates; its owner keeps it up to date.
  SdlInput(Scene& scene, const Letterbox& windowView)
      : view_(windowView), router_(scene, windowView) {}

  // Passes `event` on if it is input; other events are ignored.
  void handle(const SDL_Event& event);
  // The mouse left the window.
  void mouseLeft() { router_.mouseLeft(); }
  // The window lost the pointers (the focus, or it went to the background).
  void cancelAll() { router_.cancelAll(); }
  // Whether the router holds a finger down.
  bool fingersDown() const { return router_.fingersDown(); }
  // Ends as cancelled the fingers SDL's touch state no longer holds: lifts that never arrived.
  // Meant for when the event queue has been emptied, when that state and the events agree.
  void endLostFingers();

 private:
  const Letterbox& view_;
  InputRouter router_;
};

}  // namespace pads
