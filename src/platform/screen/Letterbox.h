#pragma once

namespace pads {

struct Point {
  double x = 0, y = 0;
};

// How the layout sits in an area of the window (in window coordinates or in output pixels):
// scaled to fit, its proportions kept, centred between bars. Pure; any thread.
struct Letterbox {
  double areaWidth = 0, areaHeight = 0;
  double scale = 1;     // area units per layout unit
  double x = 0, y = 0;  // where the layout's origin falls in the area

  static Letterbox fit(double layoutWidth, double layoutHeight, double areaWidth,
                       double areaHeight);

  Point toLayout(Point area) const { return {(area.x - x) / scale, (area.y - y) / scale}; }
  Point toArea(Point layout) const { return {x + layout.x * scale, y + layout.y * scale}; }

  friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

struct WindowSize {
  int width = 0, height = 0;
};

// The size to open the window at: the layout's own where it fits in `usable`, otherwise
// scaled down to fit, its proportions kept.
WindowSize fitWindowSize(int layoutWidth, int layoutHeight, WindowSize usable);

}  // namespace pads
