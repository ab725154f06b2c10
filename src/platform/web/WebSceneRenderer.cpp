#include "platform/web/WebSceneRenderer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

// The canvas side, in the page script (page/looppads-page.js).
EM_JS(void, looppads_shape_image, (int id, const uint32_t* argb, int width, int height),
      { LoopPads.shapeImage(id, argb, width, height); });
EM_JS(void, looppads_label_text, (int id, const char* text, int length),
      { LoopPads.labelText(id, UTF8ToString(text, length)); });
EM_JS(void, looppads_begin_frame,
      (int width, int height, int r, int g, int b, double x, double y, double w, double h),
      { LoopPads.beginFrame(width, height, r, g, b, x, y, w, h); });
EM_JS(void, looppads_draw_shape, (int id, double x, double y, double alpha, int blend),
      { LoopPads.drawShape(id, x, y, alpha, blend); });
EM_JS(void, looppads_draw_label,
      (int id, double x, double y, double width, double height, int pixels, int bold, int align,
       uint32_t color, int blend),
      { LoopPads.drawLabel(id, x, y, width, height, pixels, bold, align, color, blend); });

namespace pads {
namespace {

uint32_t pack(Color c, double opacity) {
  const auto alpha = static_cast<uint32_t>(std::lround(c.a * std::clamp(opacity, 0.0, 1.0)));
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | alpha;
}

}  // namespace

bool WebSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view) {
  ops_.clear();
  for (const Element* element : scene.drawOrder()) describe(*element, view);
  const bool same = drawnOnce_ && ops_ == last_ && view == lastView_ &&
                    background.r == lastBackground_.r && background.g == lastBackground_.g &&
                    background.b == lastBackground_.b;
  std::swap(ops_, last_);
  lastView_ = view;
  lastBackground_ = background;
  if (same) return false;
  drawnOnce_ = true;

  looppads_begin_frame(static_cast<int>(view.areaWidth), static_cast<int>(view.areaHeight),
                       background.r, background.g, background.b, std::round(view.x),
                       std::round(view.y), std::round(view.x + scene.width() * view.scale),
                       std::round(view.y + scene.height() * view.scale));
  for (const Op& op : last_) {
    if (op.kind == Op::Kind::Shape)
      looppads_draw_shape(op.id, op.x, op.y, op.alpha, op.blend);
    else
      looppads_draw_label(op.id, op.x, op.y, op.width, op.height, op.pixels, op.bold, op.align,
                          op.color, op.blend);
  }
  return true;
}

void WebSceneRenderer::describe(const Element& element, const Letterbox& view) {
  if (!element.shownOnScreen() || element.opacity() <= 0) return;
  const Rect r = element.screenRect();
  const Point at = view.toArea({r.x, r.y});
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const auto width = static_cast<float>(r.w * view.scale);
  const auto height = static_cast<float>(r.h * view.scale);
  const auto scale = static_cast<float>(view.scale);
  const Look& look = element.look();
  const double opacity = std::clamp(element.opacity(), 0.0, 1.0);

  if (look.shape != Look::Shape::None) {
    const Shape& s = shape(element, x, y, width, height, scale);
    if (s.image.width > 0 && s.image.height > 0) {
      Op op;
      op.kind = Op::Kind::Shape;
      op.id = s.id;
      op.version = s.version;
      op.x = std::floor(x) + static_cast<float>(s.image.left);
      op.y = std::floor(y) + static_cast<float>(s.image.top);
      // A multiplied shape carries its opacity in its pixels.
      op.alpha = s.params.multiply ? 1.0f : static_cast<float>(std::round(opacity * 255) / 255);
      op.blend = static_cast<uint8_t>(look.blend);
      if (op.alpha > 0) ops_.push_back(op);
    }
  }

  // Input fields show what was typed; other elements their look's label, else their text.
  const std::string& text =
      element.kind() == ElementKind::Input || look.text.empty() ? element.text() : look.text;
  if (text.empty()) return;
  const uint32_t color = pack(look.textColor, opacity);
  if ((color & 0xff) == 0) return;
  const Label& l = label(element, text);
  Op op;
  op.kind = Op::Kind::Label;
  op.id = l.id;
  op.version = l.version;
  op.x = x;
  op.y = y;
  op.width = width;
  op.height = height;
  op.pixels = std::max(1, static_cast<int>(std::lround(look.textSize * scale)));
  op.bold = look.bold ? 1 : 0;
  op.align = static_cast<uint8_t>(look.align);
  op.color = color;
  // As on the desktop, multiplied text blends normally.
  op.blend =
      static_cast<uint8_t>(look.blend == Look::Blend::Add ? Look::Blend::Add : Look::Blend::Normal);
  ops_.push_back(op);
}

const WebSceneRenderer::Shape& WebSceneRenderer::shape(const Element& element, float x, float y,
                                                       float width, float height, float scale) {
  const Look& look = element.look();
  const bool selected = element.kind() == ElementKind::Radio && element.selected();
  const ShapeParams params = shapeParams(look, selected ? look.selectedFill : look.fill,
                                         selected ? Color{} : look.fillBottom, x, y, width, height,
                                         scale, element.opacity());
  auto [it, added] = shapes_.try_emplace(&element);
  Shape& s = it->second;
  if (added) s.id = nextId_++;
  if (s.drawn && s.params == params) return s;
  s.params = params;
  s.drawn = true;
  ++s.version;
  s.image = rasterizeShape(params, argb_);
  looppads_shape_image(s.id, argb_.data(), s.image.width, s.image.height);
  return s;
}

const WebSceneRenderer::Label& WebSceneRenderer::label(const Element& element,
                                                       const std::string& text) {
  auto [it, added] = labels_.try_emplace(&element);
  Label& l = it->second;
  if (added) l.id = nextId_++;
  if (!added && l.text == text) return l;
  l.text = text;
  ++l.version;
  looppads_label_text(l.id, l.text.data(), static_cast<int>(l.text.size()));
  return l;
}

}  // namespace pads
