/*
 * Fits a layout into an area by the tighter of the two axis ratios, once for drawing and mapping
 * points, once for choosing a window size in whole units.
 */
#include "platform/screen/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace pads {

Letterbox Letterbox::fit(double layoutWidth, double layoutHeight, double areaWidth,
                         double areaHeight) {
  Letterbox box;
  box.areaWidth = areaWidth;
  box.areaHeight = areaHeight;
  // A 400 x 300 layout in 1000 x 600 takes min(2.5, 2) = 2, leaving x = 100 and y = 0.
  box.scale = std::min(areaWidth / layoutWidth, areaHeight / layoutHeight);
  // A window shrunk to nothing still maps both ways.
  if (!(box.scale > 0)) box.scale = 1e-6;
  box.x = (areaWidth - layoutWidth * box.scale) / 2;
  box.y = (areaHeight - layoutHeight * box.scale) / 2;
  return box;
}

WindowSize fitWindowSize(int layoutWidth, int layoutHeight, WindowSize usable) {
  if (layoutWidth <= usable.width && layoutHeight <= usable.height)
    return {layoutWidth, layoutHeight};
  const double scale = std::min(static_cast<double>(usable.width) / layoutWidth,
                                static_cast<double>(usable.height) / layoutHeight);
  // Rounding down keeps the size within `usable`; the floor of 1 keeps a very thin side from
  // vanishing.
  return {std::max(1, static_cast<int>(std::floor(layoutWidth * scale))),
          std::max(1, static_cast<int>(std::floor(layoutHeight * scale)))};
}

}  // namespace pads
