#pragma once

#include <vector>

#include "platform/shared/screen/PixelRect.h"

namespace pads {

// The parts of the screen to draw again this frame, as rectangles that neither overlap nor lie
// close: one that touches or nears another is merged with it, so no pixel is drawn twice and
// small neighbours go together. Pure.
class DirtyRegion {
 public:
  void clear() { rects_.clear(); }
  // Adds `r`, clipped to `bounds` (an empty result adds nothing).
  void add(PixelRect r, const PixelRect& bounds);
  bool empty() const { return rects_.empty(); }
  const std::vector<PixelRect>& rects() const { return rects_; }

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace pads
