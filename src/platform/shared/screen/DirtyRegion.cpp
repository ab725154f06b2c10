#include "platform/shared/screen/DirtyRegion.h"

namespace pads {
namespace {

// Rectangles this close are drawn as one: a few spare pixels cost less than another pass.
constexpr int kNear = 8;

bool near(const PixelRect& a, const PixelRect& b) {
  return a.x - kNear < b.x + b.w && b.x - kNear < a.x + a.w && a.y - kNear < b.y + b.h &&
         b.y - kNear < a.y + a.h;
}

}  // namespace

void DirtyRegion::add(PixelRect r, const PixelRect& bounds) {
  r = r.clipped(bounds);
  if (r.empty()) return;
  // Merging can bring the grown rectangle near others, so look again until none is.
  for (size_t k = 0; k < rects_.size();) {
    if (near(rects_[k], r)) {
      r = r.united(rects_[k]);
      rects_[k] = rects_.back();
      rects_.pop_back();
      k = 0;
    } else {
      ++k;
    }
  }
  rects_.push_back(r);
}

}  // namespace pads
