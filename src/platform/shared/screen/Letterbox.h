#pragma once

namespace pads {

struct Point {
  double x = 0, y = 0;
};

// What the layout keeps clear of at each edge of an area: a notch, rounded corners, a home
// indicator. In the area's units.
struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// How the layout sits in an area of the window (in window coordinates or in output pixels):
// scaled to fit inside the area less `clear`, its proportions kept, centred there between bars.
// Pure; any thread.
struct Letterbox {
  double areaWidth = 0, areaHeight = 0;
  double scale = 1;     // area units per layout unit
  double x = 0, y = 0;  // where the layout's origin falls in the area

  static Letterbox fit(double layoutWidth, double layoutHeight, double areaWidth,
                       double areaHeight, Insets clear = {});

  Point toLayout(Point area) const { return {(area.x - x) / scale, (area.y - y) / scale}; }
  Point toArea(Point layout) const { return {x + layout.x * scale, y + layout.y * scale}; }

  friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

struct WindowSize {
  int width = 0, height = 0;
};

// Whether a screen of `width` x `height` (held either way) shows the layout whole at its own
// size, one screen unit a layout unit.
bool showsAtOwnSize(double layoutWidth, double layoutHeight, double width, double height);

// The size to open the window at: the layout's own where it fits in `usable`, otherwise
// scaled down to fit, its proportions kept.
WindowSize fitWindowSize(int layoutWidth, int layoutHeight, WindowSize usable);

}  // namespace pads
