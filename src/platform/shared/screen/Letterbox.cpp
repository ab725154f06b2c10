/*
 * Fits a fixed-size layout into a screen area or a window by one uniform scale, the smaller of the
 * width and height ratios, so that neither side overflows.
 */
#include "platform/shared/screen/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace pads {

Letterbox Letterbox::fit(double layoutWidth, double layoutHeight, double areaWidth,
                         double areaHeight, Insets clear) {
  Letterbox box;
  box.areaWidth = areaWidth;
  box.areaHeight = areaHeight;
  const double width = areaWidth - clear.left - clear.right;
  const double height = areaHeight - clear.top - clear.bottom;
  box.scale = std::min(width / layoutWidth, height / layoutHeight);
  // A window shrunk to nothing still maps both ways.
  if (!(box.scale > 0)) box.scale = 1e-6;
  // Half the leftover goes on each side: an 800 x 600 layout in a 1000 x 600 area gets scale 1 and
  // x = 100, y = 0.
  box.x = clear.left + (width - layoutWidth * box.scale) / 2;
  box.y = clear.top + (height - layoutHeight * box.scale) / 2;
  return box;
}

bool showsAtOwnSize(double layoutWidth, double layoutHeight, double width, double height) {
  // Comparing longest with width and shortest with height takes the layout as landscape: a 600 x
  // 800 screen passes for 800 x 600.
  return std::max(width, height) >= layoutWidth && std::min(width, height) >= layoutHeight;
}

WindowSize fitWindowSize(int layoutWidth, int layoutHeight, WindowSize usable) {
  if (layoutWidth <= usable.width && layoutHeight <= usable.height)
    return {layoutWidth, layoutHeight};
  const double scale = std::min(static_cast<double>(usable.width) / layoutWidth,
                                static_cast<double>(usable.height) / layoutHeight);
  // Rounding down keeps the size within usable; at least 1 avoids an empty window.
  return {std::max(1, static_cast<int>(std::floor(layoutWidth * scale))),
          std::max(1, static_cast<int>(std::floor(layoutHeight * scale)))};
}

}  // namespace pads
