/*
 * Draws the scene from a display list and leaves the painting itself to the page script.
 * list_.update() works out what changed; draw() then repaints only the changed areas of the main
 * canvas and the changed layers, and places all layers. Shapes and texts are handed to the script
 * under an id when they change, and the ops later name just that id, so an op must not be replayed
 * before its shape or text has been sent.
 */
#include "platform/backends/web/WebSceneRenderer.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/shared/scene/Scene.h"

// The canvas side, in the page script (page/looppads-page.js).
EM_JS(double, looppads_measure_text, (const char* text, int length, int pixels, int bold),
      { return LoopPads.measureText(UTF8ToString(text, length), pixels, bold); });
EM_JS(void, looppads_shape_image, (int id, const uint8_t* rgba, int width, int height),
      { LoopPads.shapeImage(id, rgba, width, height); });
EM_JS(void, looppads_shape_gone, (int id), { LoopPads.shapeGone(id); });
EM_JS(void, looppads_label_text, (int id, const char* text, int length),
      { LoopPads.labelText(id, UTF8ToString(text, length)); });
EM_JS(void, looppads_clear, (int width, int height), { LoopPads.clear(width, height); });
EM_JS(void, looppads_begin_areas, (int r, int g, int b), { LoopPads.beginAreas(r, g, b); });
EM_JS(void, looppads_add_area, (int x, int y, int width, int height),
      { LoopPads.addArea(x, y, width, height); });
EM_JS(void, looppads_clip_areas, (), { LoopPads.clipAreas(); });
EM_JS(void, looppads_end_areas, (), { LoopPads.endAreas(); });
EM_JS(void, looppads_show_main, (double cssPerPixel), { LoopPads.showMain(cssPerPixel); });
EM_JS(void, looppads_draw_shape, (int id, int x, int y, double alpha, int blend),
      { LoopPads.drawShape(id, x, y, alpha, blend); });
EM_JS(void, looppads_draw_label,
      (int id, double x, double y, double width, double height, int pixels, int bold, int align,
       uint32_t color, int blend),
      { LoopPads.drawLabel(id, x, y, width, height, pixels, bold, align, color, blend); });
EM_JS(void, looppads_draw_rect, (int x, int y, int width, int height, uint32_t color, int blend),
      { LoopPads.drawRect(x, y, width, height, color, blend); });
EM_JS(void, looppads_begin_layer, (int id, int x, int y, int width, int height),
      { LoopPads.beginLayer(id, x, y, width, height); });
EM_JS(void, looppads_end_layer, (), { LoopPads.endLayer(); });
EM_JS(void, looppads_show_layer,
      (int id, int x, int y, int width, int height, double alpha, int blend, double cssPerPixel),
      { LoopPads.showLayer(id, x, y, width, height, alpha, blend, cssPerPixel); });
EM_JS(void, looppads_end_layers, (), { LoopPads.endLayers(); });

namespace pads {

bool WebSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view,
                            const Element* focused, int64_t nowMs, double pixelsPerCssPixel) {
  // With nothing changed the page is left alone, and the false lets the platform's frame loop come
  // to rest.
  if (!list_.update(scene, background, view, focused, nowMs, *this)) return false;
  if (list_.whole()) looppads_clear(list_.width(), list_.height());
  // The areas never overlap, so one clip to all areas that show the same ops draws each op once.
  const std::vector<DrawArea>& areas = list_.areas();
  // An area's ops is how many ops from the start of the list it shows. Areas with 5, 3 and 5 make
  // two groups: the first and third are painted together with ops 0 to 4, then the second with ops
  // 0 to 2.
  for (size_t a = 0; a < areas.size(); ++a) {
    const size_t shown = areas[a].ops;
    const auto same = [shown](const DrawArea& area) { return area.ops == shown; };
    // An earlier area with the same count has already painted this one in its group.
    if (std::any_of(areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(a), same)) continue;
    looppads_begin_areas(background.r, background.g, background.b);
    // Starting at a misses nothing: an area before it with this count would have ended the pass
    // above.
    for (size_t b = a; b < areas.size(); ++b)
      if (same(areas[b])) looppads_add_area(areas[b].rect.x, areas[b].rect.y, areas[b].rect.w,
                                            areas[b].rect.h);
    looppads_clip_areas();
    // Ops run in list order, since a later one paints over those before it.
    for (size_t k = 0; k < shown; ++k) {
      const DrawOp& op = list_.ops()[k];
      // An op that touches none of the group's areas would be clipped away entirely, so the call
      // into the script is spared.
      const bool meets = std::any_of(areas.begin() + static_cast<std::ptrdiff_t>(a), areas.end(),
                                     [&](const DrawArea& area) {
                                       return same(area) && op.bounds.intersects(area.rect);
                                     });
      if (meets) replay(op);
    }
    looppads_end_areas();
  }
  // The script gets the inverse ratio, CSS pixels per canvas pixel: 0.5 where two canvas pixels
  // make one CSS pixel.
  if (!areas.empty()) looppads_show_main(1 / pixelsPerCssPixel);
  // Layers are drawn only when they change; showing them is the compositor's work.
  const std::vector<DrawOp>& ops = list_.layerOps();
  for (const DrawLayer& layer : list_.layers()) {
    const PixelRect& r = layer.rect;
    if (layer.changed) {
      looppads_begin_layer(layer.id, r.x, r.y, r.w, r.h);
      // Each layer owns a run of the shared layer ops: first 4 and count 3 replay ops 4, 5 and 6.
      for (size_t k = layer.first; k < layer.first + layer.count; ++k) replay(ops[k]);
      looppads_end_layer();
    }
    // Unchanged layers are shown too, because position, opacity and blend are passed here and not
    // with the layer's ops.
    looppads_show_layer(layer.id, r.x, r.y, r.w, r.h, layer.alpha, static_cast<int>(layer.blend),
                        1 / pixelsPerCssPixel);
  }
  looppads_end_layers();
  return true;
}

// A shape needs only its corner, as its size went over with its image. A caret is a plain filled
// rectangle, so it shares the path of a fill.
void WebSceneRenderer::replay(const DrawOp& op) {
  switch (op.kind) {
    case DrawOp::Kind::Shape:
      looppads_draw_shape(op.id, op.bounds.x, op.bounds.y, op.alpha, static_cast<int>(op.blend));
      break;
    case DrawOp::Kind::Text:
      looppads_draw_label(op.id, op.x, op.y, op.width, op.height, op.pixels, op.bold ? 1 : 0,
                          static_cast<int>(op.align), op.color, static_cast<int>(op.blend));
      break;
    case DrawOp::Kind::Caret:
    case DrawOp::Kind::Fill:
      looppads_draw_rect(op.bounds.x, op.bounds.y, op.bounds.w, op.bounds.h, op.color,
                         static_cast<int>(op.blend));
      break;
  }
}

// The length goes along because a string_view need not end in a zero.
float WebSceneRenderer::measure(std::string_view line, int pixels, bool bold) {
  return static_cast<float>(
      looppads_measure_text(line.data(), static_cast<int>(line.size()), pixels, bold ? 1 : 0));
}

void WebSceneRenderer::shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) {
  // The canvas takes the bytes R, G, B, A as they lie here.
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // The buffer is a member so that its memory is reused from shape to shape.
  rgba_.resize(4 * pixels);
  for (size_t i = 0; i < pixels; ++i) {
    // Alpha sits in the top byte and moves to the end: 0x80FF4020 becomes FF, 40, 20, 80. Shifts
    // give this order whatever the byte order in memory.
    const uint32_t p = argb[i];
    rgba_[4 * i] = static_cast<uint8_t>(p >> 16);
    rgba_[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    rgba_[4 * i + 2] = static_cast<uint8_t>(p);
    rgba_[4 * i + 3] = static_cast<uint8_t>(p >> 24);
  }
  // The script gets an address, not a copy, and the next changed shape overwrites these bytes.
  looppads_shape_image(id, rgba_.data(), image.width, image.height);
}

void WebSceneRenderer::shapeGone(int id) {
  looppads_shape_gone(id);
}

void WebSceneRenderer::textChanged(int id, std::string_view text) {
  looppads_label_text(id, text.data(), static_cast<int>(text.size()));
}

}  // namespace pads
