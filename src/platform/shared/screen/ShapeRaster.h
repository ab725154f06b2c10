#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/scene/Look.h"

namespace pads {

// Everything that decides the pixels of an element's shape, in output pixels. Colours are
// packed as 0xRRGGBBAA so that two sets compare with ==.
struct ShapeParams {
  Look::Shape shape = Look::Shape::None;
  float width = 0, height = 0;
  float offsetX = 0, offsetY = 0;  // where the box starts within its first pixel, 0 up to 1
  float radius = 0, strokeWidth = 0, glowRadius = 0;
  uint32_t fill = 0, fillBottom = 0, stroke = 0, glow = 0;
  // SDL's multiply ignores alpha, so a multiplied shape is mixed towards white by its alpha and
  // its opacity when it is drawn into pixels.
  bool multiply = false;
  float opacity = 1;  // only for multiply; other blends apply it when drawing

  bool operator==(const ShapeParams&) const = default;
};

// The parameters of a look drawn in a box at (`x`, `y`) of `width` by `height` output pixels, at
// `scale` pixels per layout unit. A selected radio button passes its selected fill as `fill`
// and no `fillBottom`. Offsets are kept to an eighth of a pixel, so a shape moving by less
// reuses its pixels.
ShapeParams shapeParams(const Look& look, Color fill, Color fillBottom, float x, float y,
                        float width, float height, float scale, double opacity);

// Where a rasterized shape's image goes: its size, and the position of its top-left pixel
// relative to the pixel holding the box's top-left corner (negative: the glow reaches out).
struct ShapeImage {
  int width = 0, height = 0;
  int left = 0, top = 0;
};

// Where the image of `params` goes, worked out without drawing it.
ShapeImage shapeImageBox(const ShapeParams& params);

// Draws the shape into `argb` (width * height pixels, 0xAARRGGBB, straight alpha) by coverage,
// square edges exactly and curves by their distance, whatever fraction of a pixel they fall on.
// Layers from the bottom: the glow (soft light falling to nothing `glowRadius` beyond what is
// painted: the fill, or the stroke when there is no fill), the fill (a vertical gradient when
// `fillBottom` has alpha), the stroke (centred on the outline). Pure; a few dozen operations a
// pixel.
ShapeImage rasterizeShape(const ShapeParams& params, std::vector<uint32_t>& argb);

}  // namespace pads
