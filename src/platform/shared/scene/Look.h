#pragma once

#include <cstdint>
#include <string>

namespace pads {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool visible() const { return a != 0; }
};

// How an element is drawn, as the layout gives it. Every look is vector art: a filled and
// stroked shape with an optional vertical gradient, an optional soft glow around it, and an
// optional text label. The renderer multiplies the element's opacity into every colour.
struct Look {
  enum class Shape { None, Rect, RoundRect, Ellipse };
  enum class Blend { Normal, Add, Multiply };
  enum class Align { Center, Left, Right };

  Shape shape = Shape::None;
  Color fill;
  Color fillBottom;  // when visible, the fill runs from `fill` at the top to this at the bottom
  Color stroke;
  float strokeWidth = 0;
  float radius = 0;  // corner radius of a RoundRect
  Color glow;        // soft light spreading `glowRadius` units beyond the shape
  float glowRadius = 0;
  Blend blend = Blend::Normal;

  std::string text;
  Color textColor{255, 255, 255, 255};
  float textSize = 14;
  bool bold = false;
  Align align = Align::Center;

  Color selectedFill;  // radio buttons: the fill while selected
};

}  // namespace pads
