#include "platform/sdl/ShapeMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pads {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFeather = 1;       // pixels over which an edge fades out
constexpr float kTolerance = 0.2f;  // pixels a chord may stray from the curve

// The glow's light at fractions of its radius: a quick fall, then a long soft tail.
struct GlowStep {
  float at, light;
};
constexpr std::array<GlowStep, 4> kGlow{{{0, 1}, {0.25f, 0.7f}, {0.55f, 0.28f}, {1, 0}}};

int segmentsPerCorner(float radius) {
  if (radius <= kTolerance) return 1;
  const float step = 2 * std::acos(1 - kTolerance / radius);
  return std::clamp(static_cast<int>(std::ceil(kPi / 2 / step)), 1, 32);
}

uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

}  // namespace

// The shape's outline. Offsetting it keeps the number of points, so neighbouring contours
// pair up point by point into rings.
struct ShapeMesh::Outline {
  Look::Shape shape;
  PixelBox box;
  float radius;  // corners of a rounded rectangle; 0 for a rectangle
  int perCorner;

  int points() const { return 4 * (perCorner + 1); }
};

struct ShapeMesh::Paint {
  Color top, bottom;
  float y0, height;  // the gradient's span; a flat paint has height 0
  float alpha;
  Look::Blend blend;

  SDL_Color at(float y, float fade) const {
    const float t = height > 0 ? std::clamp((y - y0) / height, 0.f, 1.f) : 0;
    auto mix = [t](uint8_t a, uint8_t b) { return a + (b - a) * t; };
    const float a = mix(top.a, bottom.a) * alpha * fade;
    const float r = mix(top.r, bottom.r), g = mix(top.g, bottom.g), b = mix(top.b, bottom.b);
    if (blend == Look::Blend::Multiply) {
      const float k = a / 255;
      return {channel(255 - k * (255 - r)), channel(255 - k * (255 - g)),
              channel(255 - k * (255 - b)), 255};
    }
    return {channel(r), channel(g), channel(b), channel(a)};
  }
};

void ShapeMesh::clear() {
  vertices_.clear();
  indices_.clear();
}

int ShapeMesh::vertex(float x, float y, SDL_Color color) {
  vertices_.push_back(SDL_Vertex{{x, y}, color, {0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

int ShapeMesh::contour(const Outline& o, float offset, const Paint& paint, float fade) {
  const int first = static_cast<int>(vertices_.size());
  const float cx = o.box.x + o.box.w / 2, cy = o.box.y + o.box.h / 2;
  const float hw = std::max(o.box.w / 2 + offset, 0.f), hh = std::max(o.box.h / 2 + offset, 0.f);
  const int n = o.points();
  if (o.shape == Look::Shape::Ellipse) {
    for (int i = 0; i < n; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      const float y = cy + hh * std::sin(a);
      vertex(cx + hw * std::cos(a), y, paint.at(y, fade));
    }
    return first;
  }
  // Offsetting a rounded rectangle grows its corners by the same amount; corners of a
  // rectangle grown outwards become round.
  const float r = std::clamp(o.radius + offset, 0.f, std::min(hw, hh));
  const float left = cx - hw + r, right = cx + hw - r, top = cy - hh + r, bottom = cy + hh - r;
  const std::array<std::array<float, 3>, 4> corners{{
      {left, top, kPi},              // top left, clockwise on screen
      {right, top, 1.5f * kPi},      // top right
      {right, bottom, 0},            // bottom right
      {left, bottom, 0.5f * kPi},    // bottom left
  }};
  for (const auto& [x, y, start] : corners) {
    for (int j = 0; j <= o.perCorner; ++j) {
      const float a = start + kPi / 2 * static_cast<float>(j) / static_cast<float>(o.perCorner);
      const float py = y + r * std::sin(a);
      vertex(x + r * std::cos(a), py, paint.at(py, fade));
    }
  }
  return first;
}

void ShapeMesh::fan(int centre, int first, int count) {
  for (int i = 0; i < count; ++i)
    indices_.insert(indices_.end(), {centre, first + i, first + (i + 1) % count});
}

void ShapeMesh::ring(int inner, int outer, int count) {
  for (int i = 0; i < count; ++i) {
    const int next = (i + 1) % count;
    indices_.insert(indices_.end(), {inner + i, outer + i, outer + next, inner + i, outer + next,
                                     inner + next});
  }
}

void ShapeMesh::add(const Look& look, Color fill, Color fillBottom, PixelBox box, float scale,
                    double opacity) {
  const auto alpha = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
  if (look.shape == Look::Shape::None || alpha <= 0) return;
  const float radius = look.shape == Look::Shape::RoundRect ? look.radius * scale : 0;
  const float stroke = look.stroke.visible() ? look.strokeWidth * scale : 0;
  const float glow = look.glow.visible() ? look.glowRadius * scale : 0;
  const float reach = std::max(glow, stroke / 2) + kFeather;
  const float curve =
      look.shape == Look::Shape::Ellipse ? std::max(box.w, box.h) / 2 + reach : radius + reach;
  const Outline outline{look.shape, box, radius, segmentsPerCorner(curve)};
  const int n = outline.points();

  if (glow > 0) {
    const Paint paint{look.glow, look.glow, 0, 0, alpha, look.blend};
    int inner = contour(outline, 0, paint, kGlow[0].light);
    for (size_t k = 1; k < kGlow.size(); ++k) {
      const int outer = contour(outline, glow * kGlow[k].at, paint, kGlow[k].light);
      ring(inner, outer, n);
      inner = outer;
    }
  }

  if (fill.visible() || fillBottom.visible()) {
    const bool gradient = fillBottom.visible();
    const Paint paint{fill, gradient ? fillBottom : fill, box.y, gradient ? box.h : 0, alpha,
                      look.blend};
    const int edge = contour(outline, -kFeather / 2, paint, 1);
    const float cy = box.y + box.h / 2;
    fan(vertex(box.x + box.w / 2, cy, paint.at(cy, 1)), edge, n);
    ring(edge, contour(outline, kFeather / 2, paint, 0), n);
  }

  if (stroke > 0) {
    const Paint paint{look.stroke, look.stroke, 0, 0, alpha, look.blend};
    if (stroke >= kFeather) {
      const float half = stroke / 2, f = kFeather / 2;
      const int a = contour(outline, -half - f, paint, 0);
      const int b = contour(outline, -half + f, paint, 1);
      const int c = contour(outline, half - f, paint, 1);
      const int d = contour(outline, half + f, paint, 0);
      ring(a, b, n);
      ring(b, c, n);
      ring(c, d, n);
    } else {
      // A hairline: a ridge two feathers wide, as strong as the stroke is wide, so the pixels
      // on both sides of the outline share its ink wherever the outline falls.
      const int a = contour(outline, -kFeather, paint, 0);
      const int b = contour(outline, 0, paint, stroke / kFeather);
      ring(a, b, n);
      ring(b, contour(outline, kFeather, paint, 0), n);
    }
  }
}

}  // namespace pads
