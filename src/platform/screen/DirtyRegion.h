#pragma once

#include <SDL_rect.h>

#include <vector>

namespace pads {

// The parts of the window to draw again this frame, as rectangles that neither overlap nor lie
// close: one that touches or nears another is merged with it, so no pixel is drawn twice and
// small neighbours go together. Pure; App thread.
class DirtyRegion {
 public:
  void clear() { rects_.clear(); }
  // Adds `r`, clipped to `bounds` (an empty result adds nothing).
  void add(SDL_Rect r, const SDL_Rect& bounds);
  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }

 private:
  std::vector<SDL_Rect> rects_;
};

}  // namespace pads
