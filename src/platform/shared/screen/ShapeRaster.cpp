#include "platform/shared/screen/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pads {
namespace {

constexpr float kOffsetSteps = 8;  // an eighth of a pixel

uint32_t pack(Color c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | c.a;
}

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight, 0..1
};

Rgba unpack(uint32_t c) {
  return {static_cast<float>(c >> 24 & 0xff) / 255, static_cast<float>(c >> 16 & 0xff) / 255,
          static_cast<float>(c >> 8 & 0xff) / 255, static_cast<float>(c & 0xff) / 255};
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A premultiplied colour being built up from the bottom layer.
struct Paint {
  float r = 0, g = 0, b = 0, a = 0;
  void over(const Rgba& c, float coverage) {
    const float k = c.a * coverage;
    r = c.r * k + r * (1 - k);
    g = c.g * k + g * (1 - k);
    b = c.b * k + b * (1 - k);
    a = k + a * (1 - k);
  }
};

uint32_t argb(float a, float r, float g, float b) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

float length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Signed distance from the outline, negative inside.
float roundRectDistance(float px, float py, float halfW, float halfH, float radius) {
  const float qx = std::abs(px) - (halfW - radius), qy = std::abs(py) - (halfH - radius);
  const float outside = length(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// Close to the true distance near the outline, which is where it shows.
float ellipseDistance(float px, float py, float halfW, float halfH) {
  const float k0 = length(px / halfW, py / halfH);
  const float k1 = length(px / (halfW * halfW), py / (halfH * halfH));
  if (k1 < 1e-9f) return -std::min(halfW, halfH);
  return k0 * (k0 - 1) / k1;
}

// How much of the pixel around `p` lies within [from, to], along one axis or across the
// outline.
float coverage(float p, float from, float to) {
  return std::clamp(std::min(p + 0.5f, to) - std::max(p - 0.5f, from), 0.f, 1.f);
}

// How much of the pixel around (px, py) a centred box covers: exact, corners included, which
// the distance alone would get wrong.
float boxCoverage(float px, float py, float halfW, float halfH) {
  if (halfW <= 0 || halfH <= 0) return 0;
  return coverage(px, -halfW, halfW) * coverage(py, -halfH, halfH);
}

// Light falling from 1 at the source to 0 at the glow's reach, softly at both ends.
float glowLight(float distance, float reach) {
  const float t = distance / reach;
  return t >= 1 ? 0 : 1 - t * t * (3 - 2 * t);
}

}  // namespace

ShapeParams shapeParams(const Look& look, Color fill, Color fillBottom, float x, float y,
                        float width, float height, float scale, double opacity) {
  auto fraction = [](float v) {
    const float f = std::round((v - std::floor(v)) * kOffsetSteps) / kOffsetSteps;
    return f >= 1 ? 0.f : f;
  };
  ShapeParams params;
  params.shape = look.shape;
  params.width = width;
  params.height = height;
  params.offsetX = fraction(x);
  params.offsetY = fraction(y);
  params.radius = look.shape == Look::Shape::RoundRect ? look.radius * scale : 0;
  params.fill = pack(fill);
  params.fillBottom = pack(fillBottom);
  if (look.stroke.visible() && look.strokeWidth > 0) {
    params.stroke = pack(look.stroke);
    params.strokeWidth = look.strokeWidth * scale;
  }
  if (look.glow.visible() && look.glowRadius > 0) {
    params.glow = pack(look.glow);
    params.glowRadius = look.glowRadius * scale;
  }
  params.multiply = look.blend == Look::Blend::Multiply;
  if (params.multiply) params.opacity = std::round(std::clamp(opacity, 0.0, 1.0) * 255) / 255;
  return params;
}

ShapeImage shapeImageBox(const ShapeParams& params) {
  ShapeImage image;
  if (params.shape == Look::Shape::None || !(params.width > 0) || !(params.height > 0))
    return image;
  const int margin = static_cast<int>(std::ceil(params.glowRadius + params.strokeWidth / 2 + 1));
  image.left = image.top = -margin;
  image.width = static_cast<int>(std::ceil(params.offsetX + params.width)) + 2 * margin;
  image.height = static_cast<int>(std::ceil(params.offsetY + params.height)) + 2 * margin;
  return image;
}

ShapeImage rasterizeShape(const ShapeParams& params, std::vector<uint32_t>& pixels) {
  const ShapeImage image = shapeImageBox(params);
  if (image.width == 0) return image;
  const int margin = -image.left;
  pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);

  const float halfW = params.width / 2, halfH = params.height / 2;
  const float centreX = static_cast<float>(margin) + params.offsetX + halfW;
  const float centreY = static_cast<float>(margin) + params.offsetY + halfH;
  const float radius = std::clamp(params.radius, 0.f, std::min(halfW, halfH));
  const Rgba fillTop = unpack(params.fill), fillBottom = unpack(params.fillBottom);
  const bool gradient = fillBottom.a > 0;
  const bool filled = fillTop.a > 0 || gradient;
  const Rgba stroke = unpack(params.stroke), glow = unpack(params.glow);
  const float halfStroke = params.strokeWidth / 2;
  // The glow shines from what is painted: the fill, or else the stroke's band.
  const bool glowFromStroke = !filled && stroke.a > 0;
  // Square corners are covered exactly; curves by their distance.
  const bool sharp = params.shape != Look::Shape::Ellipse && radius <= 0;
  auto distance = [&](float px, float py) {
    return params.shape == Look::Shape::Ellipse ? ellipseDistance(px, py, halfW, halfH)
                                                : roundRectDistance(px, py, halfW, halfH, radius);
  };

  // Without glow or stroke, the pixels wholly inside the shape are alike along a row (a
  // gradient runs down): each row's first such pixel is worked out, the rest are copies of it (a
  // skin or a lit pad is mostly such pixels). They lie within the outline moved half a pixel in,
  // a rounded rectangle still; a hair less, so that rounding never copies an edge's pixel.
  const bool plain = params.shape != Look::Shape::Ellipse && glow.a <= 0 && stroke.a <= 0;
  constexpr float kHair = 1e-3f;
  const float innerW = halfW - 0.5f - kHair, innerH = halfH - 0.5f - kHair;
  const float innerRadius = std::max(radius - 0.5f, 0.f);
  // The columns [from, to] wholly inside on the row whose centre is `py` (from > to: none).
  const auto inside = [&](float py) -> std::pair<int, int> {
    const float a = std::abs(py), straight = innerH - innerRadius;
    if (!plain || innerW <= 0 || a > innerH) return {1, 0};
    const float b = a - straight;
    const float reach = a <= straight ? innerW
                                      : innerW - innerRadius +
                                            std::sqrt(std::max(innerRadius * innerRadius - b * b, 0.f));
    return {static_cast<int>(std::ceil(centreX - reach - 0.5f)),
            static_cast<int>(std::floor(centreX + reach - 0.5f))};
  };

  for (int j = 0; j < image.height; ++j) {
    const size_t row = static_cast<size_t>(j) * static_cast<size_t>(image.width);
    const float py = static_cast<float>(j) + 0.5f - centreY;
    const auto [insideFrom, insideTo] = inside(py);
    const Rgba fill =
        gradient ? mix(fillTop, fillBottom, std::clamp(py / params.height + 0.5f, 0.f, 1.f))
                 : fillTop;
    for (int i = 0; i < image.width; ++i) {
      uint32_t& out = pixels[row + static_cast<size_t>(i)];
      if (i > insideFrom && i <= insideTo) {
        out = pixels[row + static_cast<size_t>(insideFrom)];
        continue;
      }
      const float px = static_cast<float>(i) + 0.5f - centreX;
      const float d = !sharp || glow.a > 0 ? distance(px, py) : 0;
      Paint paint;
      if (glow.a > 0) {
        const float from = glowFromStroke ? std::abs(d) - halfStroke : d;
        paint.over(glow, glowLight(std::max(from, 0.f), params.glowRadius));
      }
      if (filled)
        paint.over(fill, sharp ? boxCoverage(px, py, halfW, halfH) : coverage(d, -1e30f, 0));
      if (stroke.a > 0) {
        paint.over(stroke, sharp ? boxCoverage(px, py, halfW + halfStroke, halfH + halfStroke) -
                                       boxCoverage(px, py, halfW - halfStroke, halfH - halfStroke)
                                 : coverage(d, -halfStroke, halfStroke));
      }

      if (params.multiply) {
        // 1 - alpha * (1 - colour), from premultiplied values.
        const float o = params.opacity;
        out = argb(1, 1 - o * (paint.a - paint.r), 1 - o * (paint.a - paint.g),
                   1 - o * (paint.a - paint.b));
      } else if (paint.a > 0) {
        out = argb(paint.a, paint.r / paint.a, paint.g / paint.a, paint.b / paint.a);
      }
    }
  }
  return image;
}

}  // namespace pads
