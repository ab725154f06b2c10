/*
 * Repaints the damaged parts of the page's canvas from a display list. draw() has the list
 * updated, passing itself along, then replays through the page script the operations that touch
 * the damage. Shape pixels and label texts go to the page separately under an id, and the drawing
 * calls name only that id, so the page must hold an id's content before it is drawn.
 */
#include "platform/web/WebSceneRenderer.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/scene/Scene.h"

// The canvas side, in the page script (page/looppads-page.js).
EM_JS(double, looppads_measure_text, (const char* text, int length, int pixels, int bold),
      { return LoopPads.measureText(UTF8ToString(text, length), pixels, bold); });
EM_JS(void, looppads_shape_image, (int id, const uint32_t* argb, int width, int height),
      { LoopPads.shapeImage(id, argb, width, height); });
// The length is in UTF-8 bytes, not characters; the text need not end in a zero byte.
EM_JS(void, looppads_label_text, (int id, const char* text, int length),
      { LoopPads.labelText(id, UTF8ToString(text, length)); });
EM_JS(void, looppads_clear, (int width, int height), { LoopPads.clear(width, height); });
EM_JS(void, looppads_begin_areas, (int r, int g, int b), { LoopPads.beginAreas(r, g, b); });
EM_JS(void, looppads_add_area, (int x, int y, int width, int height),
      { LoopPads.addArea(x, y, width, height); });
EM_JS(void, looppads_clip_areas, (), { LoopPads.clipAreas(); });
EM_JS(void, looppads_end_areas, (), { LoopPads.endAreas(); });
EM_JS(void, looppads_draw_shape, (int id, int x, int y, double alpha, int blend),
      { LoopPads.drawShape(id, x, y, alpha, blend); });
// Unlike a shape, a label has no alpha argument, so its opacity has to be in the color already.
EM_JS(void, looppads_draw_label,
      (int id, double x, double y, double width, double height, int pixels, int bold, int align,
       uint32_t color, int blend),
      { LoopPads.drawLabel(id, x, y, width, height, pixels, bold, align, color, blend); });
EM_JS(void, looppads_draw_caret, (int x, int y, int width, int height, uint32_t color),
      { LoopPads.drawCaret(x, y, width, height, color); });

namespace pads {

bool WebSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view,
                            const Element* focused, int64_t nowMs) {
  // This comes first because the size, damage and operations read below are the list's results; on
  // false the canvas is left untouched.
  if (!list_.update(scene, background, view, focused, nowMs, *this)) return false;
  if (list_.whole()) looppads_clear(list_.width(), list_.height());
  // The damaged rectangles never overlap, so one clip to all of them draws each op once.
  const std::vector<PixelRect>& damage = list_.damage();
  // The areas are all added before the clip is set, and the operations follow it. Nothing returns
  // between here and looppads_end_areas, so the two stay paired.
  looppads_begin_areas(background.r, background.g, background.b);
  for (const PixelRect& area : damage) looppads_add_area(area.x, area.y, area.w, area.h);
  looppads_clip_areas();
  for (const DrawOp& op : list_.ops()) {
    // With damage at x 0 to 10 and 20 to 30, an operation spanning 5 to 25 in the same rows is
    // issued once and clipped to both, while one from 12 to 18 is skipped. Skipping keeps the
    // others in list order, so later ones still paint over earlier ones.
    const bool meets = std::any_of(damage.begin(), damage.end(),
                                   [&op](const PixelRect& area) { return op.bounds.intersects(area); });
    if (!meets) continue;
    switch (op.kind) {
      case DrawOp::Kind::Shape:
        looppads_draw_shape(op.id, op.bounds.x, op.bounds.y, op.alpha, static_cast<int>(op.blend));
        break;
      case DrawOp::Kind::Text:
        // The label is placed by its own box; its bounds serve only for the damage test above.
        looppads_draw_label(op.id, op.x, op.y, op.width, op.height, op.pixels, op.bold ? 1 : 0,
                            static_cast<int>(op.align), op.color, static_cast<int>(op.blend));
        break;
      case DrawOp::Kind::Caret:
        looppads_draw_caret(op.bounds.x, op.bounds.y, op.bounds.w, op.bounds.h, op.color);
        break;
    }
  }
  looppads_end_areas();
  return true;
}

float WebSceneRenderer::measure(std::string_view line, int pixels, bool bold) {
  return static_cast<float>(
      looppads_measure_text(line.data(), static_cast<int>(line.size()), pixels, bold ? 1 : 0));
}

// The page gets a bare pointer into this module's memory, with the image's width and height as its
// only measure of how much to read.
void WebSceneRenderer::shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) {
  looppads_shape_image(id, argb, image.width, image.height);
}

void WebSceneRenderer::textChanged(int id, std::string_view text) {
  looppads_label_text(id, text.data(), static_cast<int>(text.size()));
}

}  // namespace pads
