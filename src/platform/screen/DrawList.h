#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/Look.h"
#include "platform/screen/DirtyRegion.h"
#include "platform/screen/Letterbox.h"
#include "platform/screen/PixelRect.h"
#include "platform/screen/ShapeRaster.h"

namespace pads {

class Element;
class Scene;

// One thing to draw, in output pixels. Plain data, so that two frames compare with ==.
struct DrawOp {
  enum class Kind : uint8_t { Shape, Text, Caret };
  Kind kind = Kind::Shape;
  Look::Blend blend = Look::Blend::Normal;
  int id = 0;            // Shape: its image; Text: its string (see DrawTarget)
  unsigned version = 0;  // changes whenever the image's pixels or the string do
  int order = 0;         // the element's place in the scene's drawing order
  // Every pixel it may touch. A shape's image fills exactly this; a caret is this rectangle.
  PixelRect bounds;
  float alpha = 1;  // Shape: the opacity its image is drawn at (a multiplied one carries it)
  // Text: the box it is laid out in (lines centred vertically in it, each aligned by `align`),
  // its size in pixels (the em) and weight. Text and Caret: the colour, 0xRRGGBBAA.
  float x = 0, y = 0, width = 0, height = 0;
  int pixels = 0;
  bool bold = false;
  Look::Align align = Look::Align::Center;
  uint32_t color = 0;

  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

// What a backend gives the draw list and gets from it: how wide its faces set a line, and each
// image or string as it changes, to keep for the ops that name it.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Width in pixels of one line of `text` at `pixels` (the em), bold or not.
  virtual float measure(std::string_view line, int pixels, bool bold) = 0;
  // Image `id` now holds `image.width` x `image.height` pixels (0xAARRGGBB, straight alpha);
  // `argb` is valid during the call only.
  virtual void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) = 0;
  virtual void textChanged(int id, std::string_view text) = 0;
};

// What the screen shows, as one list of drawing operations for every backend: the black bars,
// the layout's background, then every element shown on screen, parents first, by its look and
// opacity (shapes rasterized here by ShapeRaster, labels set by the backend's faces, the caret
// of a focused input field after its text), with the rectangles that changed since the last
// frame. A backend replays it: it fills each damaged rectangle with the background and draws,
// clipped to it, the ops that meet it, in order. A frame where nothing changed damages nothing.
// App thread. A steady frame reuses its lists and allocates nothing of its own.
class DrawList {
 public:
  // Line height and ascent of the faces, in ems.
  static constexpr float kLineHeight = 1.164f;
  static constexpr float kAscent = 0.928f;
  static constexpr int64_t kCaretBlinkMs = 530;

  // Lists the frame of `scene` at `nowMs` (the caret blinks by it), the layout mapped to output
  // pixels by `view`. `between` runs after each piece of rasterizing work (a few thousand
  // pixels), so that a large redraw can let the caller's timers run. Returns whether anything
  // changed.
  bool update(const Scene& scene, Color background, const Letterbox& view, const Element* focused,
              int64_t nowMs, DrawTarget& target, const std::function<void()>& between = {});
  // The next frame is repainted whole (the output lost its pixels).
  void invalidate() { whole_ = true; }
  // The target lost its images and strings: the next frame hands them over again, under new
  // ids, and is repainted whole.
  void forgetImages();

  const std::vector<DrawOp>& ops() const { return ops_; }
  // What to repaint: when whole(), the output is cleared to black first and damage() is the
  // stage; otherwise damage() holds the rectangles that changed, within the stage.
  bool whole() const { return repaintWhole_; }
  const std::vector<PixelRect>& damage() const { return damage_.rects(); }
  // The output's size, and the pixels the layout covers (the rest are black bars).
  int width() const { return width_; }
  int height() const { return height_; }
  const PixelRect& stage() const { return stage_; }
  Color background() const { return background_; }

 private:
  struct Shape {
    int id = 0;
    ShapeParams params;
    bool drawn = false;  // rasterized for `params`, even if that made nothing to show
    ShapeImage image;
    unsigned version = 0;
  };
  struct Text {
    int id = 0;
    std::string text;
    unsigned version = 0;
    // The widest line, as last measured, and what it was measured at.
    float width = 0;
    int measuredPixels = 0;
    bool measuredBold = false;
  };

  void describe(const Element& element, int order, const Letterbox& view, bool caret,
                DrawTarget& target, const std::function<void()>& between);
  const Shape& shape(const Element& element, float x, float y, float width, float height,
                     float scale, DrawTarget& target, const std::function<void()>& between);
  Text& text(const Element& element, const std::string& text, DrawTarget& target);
  void findDamage();

  std::unordered_map<const Element*, Shape> shapes_;
  std::unordered_map<const Element*, Text> texts_;
  int nextId_ = 1;
  std::vector<uint32_t> argb_;  // scratch for rasterizing
  uint64_t rasterized_ = 0;     // pixels since `between` last ran

  std::vector<DrawOp> ops_, next_;
  DirtyRegion damage_;
  bool whole_ = true;  // the next frame repaints everything
  bool repaintWhole_ = false;
  Letterbox view_;
  Color background_;
  std::vector<const Element*> order_;  // the drawing order the ops follow
  int width_ = 0, height_ = 0;
  PixelRect stage_;
};

}  // namespace pads
