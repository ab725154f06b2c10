#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Look.h"
#include "platform/screen/Letterbox.h"
#include "platform/screen/ShapeRaster.h"

namespace pads {

class Element;
class Scene;

// Draws the scene into the page's 2D canvas: black bars, the layout's background, then every
// element shown on screen, parents first, by its look and opacity, as the desktop does.
//
// Shapes are rasterized by the same code as on the desktop (ShapeRaster) into one small
// canvas per element, made again only when the element's look, size, position within a pixel
// or the scale changes; drawing one is a single image copy at whole pixels with the opacity as
// its alpha. Labels are drawn by the canvas in the shipped DejaVu faces. Each frame first lists
// its drawing operations; a frame whose list equals the last one draws nothing.
// Main thread. A steady frame reuses its lists and allocates nothing of its own.
class WebSceneRenderer {
 public:
  // Brings the canvas up to date; `view` maps the layout into the canvas's pixels, whose size
  // is `view.areaWidth` by `view.areaHeight`. Returns false when nothing changed.
  bool draw(const Scene& scene, Color background, const Letterbox& view);

 private:
  // One drawing operation, plain data so that two frames compare with ==.
  struct Op {
    enum class Kind : uint8_t { Shape, Label } kind = Kind::Shape;
    uint8_t blend = 0;  // Look::Blend
    uint8_t bold = 0;
    uint8_t align = 0;  // Look::Align
    int id = 0;         // of the shape or label
    unsigned version = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float alpha = 0;     // shapes
    int pixels = 0;      // labels: the em size
    uint32_t color = 0;  // labels: 0xRRGGBBAA, opacity applied
    bool operator==(const Op&) const = default;
  };
  struct Shape {
    int id = 0;
    ShapeParams params;
    bool drawn = false;  // rasterized for `params`, even if that made nothing to show
    ShapeImage image;
    unsigned version = 0;
  };
  struct Label {
    int id = 0;
    std::string text;
    unsigned version = 0;
  };

  void describe(const Element& element, const Letterbox& view);
  const Shape& shape(const Element& element, float x, float y, float width, float height,
                     float scale);
  const Label& label(const Element& element, const std::string& text);

  std::unordered_map<const Element*, Shape> shapes_;
  std::unordered_map<const Element*, Label> labels_;
  int nextId_ = 0;
  std::vector<uint32_t> argb_;  // scratch for rasterizing
  std::vector<Op> ops_, last_;
  Letterbox lastView_;
  Color lastBackground_;
  bool drawnOnce_ = false;
};

}  // namespace pads
