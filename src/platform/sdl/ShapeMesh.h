#pragma once

#include <SDL_render.h>

#include <vector>

#include "platform/scene/Look.h"

namespace pads {

// A box in output pixels.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
};

// Turns looks into triangles for SDL_RenderGeometry, in output pixels: the glow as rings of
// light fading outwards, the fill (flat, or a vertical gradient) as a fan, the stroke as a
// ring centred on the outline. SDL draws triangles without anti-aliasing, so every edge gets a
// one-pixel feather. Curves get as many points as keep them within a fifth of a pixel.
// Colours are made ready for the look's blend mode: SDL's multiply ignores alpha, so there a
// colour is mixed towards white by its alpha instead.
// App thread. Keeps its buffers: once they have grown to a frame's needs, adding allocates
// nothing.
class ShapeMesh {
 public:
  void clear();
  // Adds `look`'s glow, fill and stroke around `box`, at `scale` pixels per layout unit, every
  // alpha multiplied by `opacity` (clamped to 0..1). The fill runs from `fill` at the top to
  // `fillBottom` at the bottom when that is visible (the caller picks them: a selected radio
  // button draws its selected fill).
  void add(const Look& look, Color fill, Color fillBottom, PixelBox box, float scale,
           double opacity);

  bool empty() const { return indices_.empty(); }
  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  struct Outline;
  struct Paint;

  int contour(const Outline& outline, float offset, const Paint& paint, float fade);
  int vertex(float x, float y, SDL_Color color);
  void fan(int centre, int first, int count);
  void ring(int inner, int outer, int count);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace pads
