/*
 * Turns a scene into a list of drawing operations and works out which rectangles differ from the
 * list before. update() has describe() write the ops of each element, in drawing order, into
 * next_, compares them with ops_ and then swaps the two. describe() gets pixels and strings
 * through shape() and text(), which cache them by element and tell the target only of changes.
 * Each change raises a version that is copied into the op, so the comparison sees new content even
 * where the bounds stay the same. A new view, background or drawing order skips the comparison and
 * damages the whole stage.
 */
#include "platform/screen/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

namespace pads {
namespace {

// Rasterized pixels between two calls of `between`: well under a millisecond of work.
constexpr uint64_t kBetweenPixels = 16384;

int pixel(double v) {
  return static_cast<int>(std::lround(v));
}

// The layout is 0xRRGGBBAA with opacity folded into the low byte: alpha 200 at opacity 0.5 gives
// 100.
uint32_t pack(Color c, double opacity) {
  const auto alpha = static_cast<uint32_t>(std::lround(c.a * std::clamp(opacity, 0.0, 1.0)));
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | alpha;
}

// Alpha is left out, so backgrounds that differ only in alpha count as the same.
bool sameColor(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The key that pairs an op of one frame with the same element's op of the next.
int key(const DrawOp& op) {
  // The factor 3 is the number of kinds, so keys are unique and rise with the list: the text of
  // element 4 is 4 * 3 + 1 = 13, the shape of element 5 is 15.
  return op.order * 3 + static_cast<int>(op.kind);
}

}  // namespace

bool DrawList::update(const Scene& scene, Color background, const Letterbox& view,
                      const Element* focused, int64_t nowMs, DrawTarget& target,
                      const std::function<void()>& between) {
  width_ = pixel(view.areaWidth);
  height_ = pixel(view.areaHeight);
  const int left = pixel(view.x), top = pixel(view.y);
  // Both edges are rounded and then subtracted, so the far edge falls on its own nearest pixel.
  // From 10.4 to 110.7 the stage starts at 10 and is 101 wide, not the 100 that rounding the width
  // of 100.3 would give.
  stage_ = {left, top, pixel(view.x + scene.width() * view.scale) - left,
            pixel(view.y + scene.height() * view.scale) - top};
  const std::vector<const Element*>& order = scene.drawOrder();
  // findDamage() pairs ops by their place in the order, which names the same element in both
  // frames only while the order is unchanged. Any other order therefore repaints everything.
  if (!(view == view_) || !sameColor(background, background_) || order != order_) whole_ = true;
  view_ = view;
  background_ = background;
  if (order != order_) order_ = order;

  // The caret shows from 0 to 529 ms, hides from 530 to 1059, and so on.
  const bool caretOn = (nowMs / kCaretBlinkMs) % 2 == 0;
  next_.clear();
  // The list's own copy of the order: `between` may change the scene.
  for (size_t k = 0; k < order_.size(); ++k)
    describe(*order_[k], static_cast<int>(k), view, caretOn && order_[k] == focused, target,
             between);

  damage_.clear();
  // Read after the elements are described, so an invalidate() called from `between` still counts
  // for this frame.
  repaintWhole_ = whole_;
  if (whole_)
    damage_.add(stage_, stage_);
  else
    findDamage();
  // Must follow findDamage(), which needs the old ops in ops_. The old list's storage then serves
  // the next frame.
  std::swap(ops_, next_);
  whole_ = false;
  return repaintWhole_ || !damage_.empty();
}

void DrawList::forgetImages() {
  shapes_.clear();
  texts_.clear();
  whole_ = true;
}

// Merges two lists sorted by key. With old keys 12, 13, 15 and new keys 12, 15, the 13 is smaller
// than the next new key, so that op is gone and its old bounds are damaged.
void DrawList::findDamage() {
  // Both lists follow the drawing order, with one op of a kind per element at most.
  size_t i = 0, j = 0;
  while (i < ops_.size() || j < next_.size()) {
    if (j == next_.size() || (i < ops_.size() && key(ops_[i]) < key(next_[j]))) {
      damage_.add(ops_[i++].bounds, stage_);  // gone
    } else if (i == ops_.size() || key(next_[j]) < key(ops_[i])) {
      damage_.add(next_[j++].bounds, stage_);  // new
    } else {
      // A changed op damages its old bounds, to erase it, and its new ones, to draw it.
      if (!(ops_[i] == next_[j])) {
        damage_.add(ops_[i].bounds, stage_);
        damage_.add(next_[j].bounds, stage_);
      }
      ++i;
      ++j;
    }
  }
}

void DrawList::describe(const Element& element, int order, const Letterbox& view, bool caret,
                        DrawTarget& target, const std::function<void()>& between) {
  if (!element.shownOnScreen() || element.opacity() <= 0) return;
  const Rect r = element.screenRect();
  const Point at = view.toArea({r.x, r.y});
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const auto width = static_cast<float>(r.w * view.scale);
  const auto height = static_cast<float>(r.h * view.scale);
  const auto scale = static_cast<float>(view.scale);
  const Look& look = element.look();
  const double opacity = std::clamp(element.opacity(), 0.0, 1.0);

  // The ops of an element are pushed as shape, text, caret, the order of their kinds; findDamage()
  // relies on these rising keys.
  if (look.shape != Look::Shape::None) {
    const Shape& s = shape(element, x, y, width, height, scale, target, between);
    DrawOp op;
    op.kind = DrawOp::Kind::Shape;
    op.id = s.id;
    op.version = s.version;
    op.order = order;
    op.bounds = {static_cast<int>(std::floor(x)) + s.image.left,
                 static_cast<int>(std::floor(y)) + s.image.top, s.image.width, s.image.height};
    // A multiplied shape carries its opacity in its pixels.
    op.alpha = s.params.multiply ? 1.0f : static_cast<float>(std::round(opacity * 255) / 255);
    op.blend = look.blend;
    if (!op.bounds.empty() && op.alpha > 0) next_.push_back(op);
  }

  // Input fields show what was typed; other elements their look's label, else their text.
  const std::string& shown =
      element.kind() == ElementKind::Input || look.text.empty() ? element.text() : look.text;
  if (shown.empty() && !caret) return;
  const uint32_t color = pack(look.textColor, opacity);
  // Text that is fully transparent hides its caret too, as both use this colour.
  if ((color & 0xff) == 0) return;
  const int pixels = std::max(1, pixel(look.textSize * scale));
  const int lineStep = std::max(1, pixel(pixels * kLineHeight));
  // The lines' box, and where the widest one starts: the glyphs stay within a margin of it.
  float textWidth = 0;
  int lines = 1;
  if (!shown.empty()) {
    Text& t = text(element, shown, target);
    // text() sets measuredPixels to 0 for a new string, which never equals `pixels` (at least 1),
    // so a changed string is always measured again.
    if (t.measuredPixels != pixels || t.measuredBold != look.bold) {
      t.width = 0;
      for (size_t from = 0;;) {
        const size_t end = shown.find('\n', from);
        const std::string_view line(shown.data() + from,
                                    (end == std::string::npos ? shown.size() : end) - from);
        t.width = std::max(t.width, target.measure(line, pixels, look.bold));
        // The piece after the last newline is a line too, even when empty, which agrees with the
        // count of newlines plus one below.
        if (end == std::string::npos) break;
        from = end + 1;
      }
      t.measuredPixels = pixels;
      t.measuredBold = look.bold;
    }
    textWidth = t.width;
    lines = 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
  }
  // With no text the width is 0, so a caret alone stands at the middle, left or right of the box,
  // by the alignment.
  float textLeft = x + (width - textWidth) / 2;
  if (look.align == Look::Align::Left) textLeft = x;
  if (look.align == Look::Align::Right) textLeft = x + width - textWidth;
  const float textTop = y + (height - static_cast<float>(lineStep * lines)) / 2;

  if (!shown.empty()) {
    const Text& t = texts_.at(&element);
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.id = t.id;
    op.version = t.version;
    op.order = order;
    // At 16 pixels the margin is 1 + ceil(3.2) = 5, and the line step is 19, so two lines get
    // bounds 2 * 19 + 2 * 5 = 48 high.
    const int margin = 1 + static_cast<int>(std::ceil(pixels * 0.2f));
    op.bounds = {static_cast<int>(std::floor(textLeft)) - margin,
                 static_cast<int>(std::floor(textTop)) - margin,
                 static_cast<int>(std::ceil(textWidth)) + 2 * margin, lineStep * lines + 2 * margin};
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    op.pixels = pixels;
    op.bold = look.bold;
    op.align = look.align;
    op.color = color;
    // Multiplied text blends normally: a multiply would darken the box around the glyphs.
    op.blend = look.blend == Look::Blend::Add ? Look::Blend::Add : Look::Blend::Normal;
    next_.push_back(op);
  }
  if (caret) {
    DrawOp op;
    op.kind = DrawOp::Kind::Caret;
    op.order = order;
    op.bounds = {pixel(textLeft + textWidth), pixel(y + (height - static_cast<float>(lineStep)) / 2),
                 std::max(1, pixels / 12), lineStep};
    op.color = color;
    next_.push_back(op);
  }
}

const DrawList::Shape& DrawList::shape(const Element& element, float x, float y, float width,
                                       float height, float scale, DrawTarget& target,
                                       const std::function<void()>& between) {
  const Look& look = element.look();
  const bool selected = element.kind() == ElementKind::Radio && element.selected();
  const ShapeParams params = shapeParams(look, selected ? look.selectedFill : look.fill,
                                         selected ? Color{} : look.fillBottom, x, y, width, height,
                                         scale, element.opacity());
  // Adding other elements leaves the returned reference valid, since an unordered_map does not
  // move its entries.
  auto [it, added] = shapes_.try_emplace(&element);
  Shape& s = it->second;
  if (added) s.id = nextId_++;
  // The `drawn` flag keeps a new entry from passing as cached if its default params happen to
  // equal the wanted ones.
  if (s.drawn && s.params == params) return s;
  s.params = params;
  s.drawn = true;
  ++s.version;
  s.image = rasterizeShape(params, argb_);
  target.shapeChanged(s.id, s.image, argb_.data());
  rasterized_ += argb_.size();
  // The count runs on across shapes and frames: two shapes of 10000 pixels reach 20000, so
  // `between` runs after the second and the count starts again at 0.
  if (rasterized_ >= kBetweenPixels && between) {
    rasterized_ = 0;
    between();
  }
  return s;
}

DrawList::Text& DrawList::text(const Element& element, const std::string& shown,
                               DrawTarget& target) {
  auto [it, added] = texts_.try_emplace(&element);
  Text& t = it->second;
  if (added) t.id = nextId_++;
  if (!added && t.text == shown) return t;
  t.text = shown;
  ++t.version;
  t.measuredPixels = 0;
  target.textChanged(t.id, t.text);
  return t;
}

}  // namespace pads
