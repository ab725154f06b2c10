#include "platform/shared/screen/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/shared/scene/Scene.h"

namespace pads {
namespace {

// Rasterized pixels between two calls of `between`: well under a millisecond of work.
constexpr uint64_t kBetweenPixels = 16384;
// The most pixels of rasterizing scratch kept from one shape to the next: a large pad's glow.
constexpr size_t kKeptScratchPixels = 65536;

int pixel(double v) {
  return static_cast<int>(std::lround(v));
}

uint32_t pack(Color c, double opacity) {
  const auto alpha = static_cast<uint32_t>(std::lround(c.a * std::clamp(opacity, 0.0, 1.0)));
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
         static_cast<uint32_t>(c.b) << 8 | alpha;
}

bool sameColor(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The key that pairs an op of one frame with the same element's op of the next. An element
// draws a shape or a fill, never both: the two share a key.
int key(const DrawOp& op) {
  return op.order * 3 + (op.kind == DrawOp::Kind::Fill ? 0 : static_cast<int>(op.kind));
}

// A rect of one colour: drawn as a fill, with no image.
bool plainRect(const Look& look, Color fillBottom) {
  return look.shape == Look::Shape::Rect && !fillBottom.visible() &&
         !(look.stroke.visible() && look.strokeWidth > 0) &&
         !(look.glow.visible() && look.glowRadius > 0);
}

// A multiplied colour mixed towards white by its alpha and `opacity`, opaque.
uint32_t multiplied(Color c, double opacity) {
  const double k = c.a / 255.0 * std::clamp(opacity, 0.0, 1.0);
  const auto mix = [k](uint8_t v) {
    return static_cast<uint32_t>(std::lround(255 - k * (255 - v)));
  };
  return mix(c.r) << 24 | mix(c.g) << 16 | mix(c.b) << 8 | 0xffu;
}

// How placeLayers() places an op of the frame.
enum Place : uint8_t {
  kMain,
  kDropped,    // a shape at opacity 0 on the main surface: it would draw nothing
  kCandidate,  // may go on layers; decided later
  kTop,        // a layer of its own over everything
  kCutout,     // a layer of its own over its rectangle cut out of the main surface
  kInCutout,   // a layer of its own among the overlays over the cutout whose rectangle holds it
};

bool inside(const PixelRect& a, const PixelRect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

bool mayBeLayered(const DrawOp& op) {
  return op.live && op.kind == DrawOp::Kind::Shape && op.blend != Look::Blend::Multiply;
}

bool shows(const DrawOp& op) {
  return op.kind != DrawOp::Kind::Shape || op.alpha > 0;
}

// Whether two frames' ops differ at most in the opacities of live shapes that show in both.
bool sameButLiveAlphas(const std::vector<DrawOp>& a, const std::vector<DrawOp>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    if (!a[k].live || shows(a[k]) != shows(b[k])) return false;
    DrawOp other = b[k];
    other.alpha = a[k].alpha;
    if (!(other == a[k])) return false;
  }
  return true;
}

// The same look at another place within a pixel.
bool movedOnly(ShapeParams was, const ShapeParams& is) {
  was.offsetX = is.offsetX;
  was.offsetY = is.offsetY;
  return was == is;
}

}  // namespace

bool DrawList::update(const Scene& scene, Color background, const Letterbox& view,
                      const Element* focused, int64_t nowMs, DrawTarget& target,
                      const std::function<void()>& between) {
  width_ = pixel(view.areaWidth);
  height_ = pixel(view.areaHeight);
  const int left = pixel(view.x), top = pixel(view.y);
  stage_ = {left, top, pixel(view.x + scene.width() * view.scale) - left,
            pixel(view.y + scene.height() * view.scale) - top};
  const std::vector<const Element*>& order = scene.drawOrder();
  if (!(view == view_) || !sameColor(background, background_) || order != order_) whole_ = true;
  view_ = view;
  background_ = background;
  if (order != order_) {
    order_ = order;
    quietSince_.assign(order_.size(), kLongAgo);
    quietAtPlacing_.assign(order_.size(), 0);
  }
  now_ = nowMs;

  const bool caretOn = (nowMs / kCaretBlinkMs) % 2 == 0;
  all_.clear();
  // The list's own copy of the order: `between` may change the scene.
  for (size_t k = 0; k < order_.size(); ++k)
    describe(*order_[k], static_cast<int>(k), view, caretOn && order_[k] == focused, target,
             between);
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (it->second.frame == frame_) {
      ++it;
      continue;
    }
    release(it->second.shown, target);
    release(it->second.spare, target);
    it = shapes_.erase(it);
  }
  ++frame_;

  // A whole repaint draws every layer again too.
  if (whole_) drawn_.clear();
  placeLayers();
  damage_.clear();
  repaintWhole_ = whole_;
  if (whole_) {
    damage_.add(stage_, stage_);
  } else {
    findDamage();
    // Where a cutout comes or goes, the main surface shows other ops.
    for (const Cutout& c : lastCutouts_)
      if (std::find(cutouts_.begin(), cutouts_.end(), c) == cutouts_.end())
        damage_.add(c.rect, stage_);
    for (const Cutout& c : cutouts_)
      if (std::find(lastCutouts_.begin(), lastCutouts_.end(), c) == lastCutouts_.end())
        damage_.add(c.rect, stage_);
  }
  findAreas();
  std::swap(ops_, next_);
  lastCutouts_ = cutouts_;
  const bool moved = layersMoved();
  lastLayers_ = layers_;
  whole_ = false;
  return repaintWhole_ || !damage_.empty() || moved;
}

void DrawList::forgetImages() {
  shapes_.clear();
  images_.clear();
  texts_.clear();
  whole_ = true;
}

bool DrawList::quiet(const DrawOp& op) const {
  const int64_t since = quietSince_[static_cast<size_t>(op.order)];
  return op.live && op.alpha <= 0 && since != kNever && now_ - since >= kQuietMs;
}

void DrawList::placeLayers() {
  const bool quieter = noteQuiet();
  // A frame where only live opacities changed keeps the last one's places and layers.
  if (!whole_ && !quieter && sameButLiveAlphas(all_, lastAll_)) {
    keepPlaces();
    lastAll_ = all_;
    return;
  }
  lastAll_ = all_;
  markCandidates();
  findTops();
  findCutouts();
  listMainOps();
  listLayers();
}

bool DrawList::noteQuiet() {
  bool quieter = false;  // a live shape went quiet, or showed again, since the last placing
  for (const DrawOp& op : all_) {
    if (!op.live) continue;
    int64_t& since = quietSince_[static_cast<size_t>(op.order)];
    if (op.alpha > 0)
      since = kNever;
    else if (since == kNever)
      since = now_;
    quieter = quieter || quiet(op) != (quietAtPlacing_[static_cast<size_t>(op.order)] != 0);
  }
  return quieter;
}

void DrawList::keepPlaces() {
  next_.clear();
  for (size_t i = 0; i < all_.size(); ++i)
    if (placement_[i] == kMain) next_.push_back(all_[i]);
  for (size_t k = 0; k < layers_.size(); ++k) {
    layers_[k].changed = false;
    if (layerElement_[k] != kNoElement) layers_[k].alpha = all_[layerElement_[k]].alpha;
  }
}

void DrawList::markCandidates() {
  next_.clear();
  cutouts_.clear();
  layers_.clear();
  layerElement_.clear();
  layerOps_.clear();
  const size_t n = all_.size();
  placement_.assign(n, kMain);
  for (size_t i = 0; i < n; ++i) {
    if (all_[i].live) quietAtPlacing_[static_cast<size_t>(all_[i].order)] = quiet(all_[i]);
    if (layerMode_ != Layers::None && mayBeLayered(all_[i]) && !quiet(all_[i]) &&
        !all_[i].bounds.clipped(stage_).empty())
      placement_[i] = kCandidate;
    else if (!shows(all_[i]))
      placement_[i] = kDropped;
  }
}

void DrawList::findTops() {
  const size_t n = all_.size();
  // Tops, from the last op down: every later op that meets one is a top too, drawn after it.
  for (size_t i = n; i-- > 0;) {
    if (placement_[i] != kCandidate) continue;
    bool top = true;
    for (size_t j = i + 1; j < n && top; ++j)
      top = placement_[j] == kTop || placement_[j] == kDropped ||
            !all_[j].bounds.intersects(all_[i].bounds);
    if (top) placement_[i] = kTop;
  }
}

void DrawList::findCutouts() {
  const size_t n = all_.size();
  // Cutouts, bottom first; a candidate that cannot be one stays on the main surface.
  for (size_t i = 0; i < n; ++i) {
    if (placement_[i] != kCandidate) continue;
    if (layerMode_ != Layers::All) {
      placement_[i] = shows(all_[i]) ? kMain : kDropped;
      continue;
    }
    const PixelRect r = all_[i].bounds.clipped(stage_);
    bool fits = true;
    for (const Cutout& c : cutouts_) fits = fits && !c.rect.intersects(r);
    int overlays = 0;
    bool apart = true;  // the next op over it starts an overlay
    Look::Blend blend{};
    for (size_t j = i + 1; j < n && fits; ++j) {
      if (!all_[j].bounds.intersects(r)) continue;
      // A later candidate within it is an overlay of its own, at its opacity; one that reaches out
      // of it cannot be a cutout (the two would meet): it stays a main op.
      const bool within = placement_[j] == kCandidate && inside(all_[j].bounds, r);
      const bool main = placement_[j] == kMain || (placement_[j] == kCandidate && shows(all_[j]));
      if (!within && !main) continue;
      if (within || apart || all_[j].blend != blend) ++overlays;
      apart = within;
      blend = all_[j].blend;
      fits = overlays <= kOverlays;
    }
    if (fits) {
      placement_[i] = kCutout;
      cutouts_.push_back({r, key(all_[i]), i, 0});
      for (size_t j = i + 1; j < n; ++j)
        if (placement_[j] == kCandidate && inside(all_[j].bounds, r)) placement_[j] = kInCutout;
    } else {
      placement_[i] = shows(all_[i]) ? kMain : kDropped;
    }
  }
}

void DrawList::listMainOps() {
  const size_t n = all_.size();
  // The main ops, and for each cutout how many of them lie under it.
  size_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    if (c < cutouts_.size() && cutouts_[c].at == i) cutouts_[c++].below = next_.size();
    if (placement_[i] == kMain) next_.push_back(all_[i]);
  }
}

void DrawList::listLayers() {
  const size_t n = all_.size();
  // The layers: each cutout's element and the overlays over it, then the tops.
  const auto layerId = [](const DrawOp& op) { return op.order * (kOverlays + 1); };
  for (const Cutout& cutout : cutouts_) {
    const DrawOp& element = all_[cutout.at];
    const int id = layerId(element);
    size_t from = layerOps_.size();
    layerOps_.push_back(element);
    layerOps_.back().alpha = 1;
    addLayer(id, cutout.rect, element.alpha, element.blend, from, cutout.at);
    int overlay = 0;
    from = layerOps_.size();
    Look::Blend blend{};
    const auto endOverlay = [&] {
      if (layerOps_.size() > from)
        addLayer(id + ++overlay, cutout.rect, 1, blend, from, kNoElement);
      from = layerOps_.size();
    };
    for (size_t j = cutout.at + 1; j < n; ++j) {
      const DrawOp& op = all_[j];
      if (placement_[j] == kInCutout && inside(op.bounds, cutout.rect)) {
        endOverlay();
        layerOps_.push_back(op);
        layerOps_.back().alpha = 1;
        addLayer(id + ++overlay, op.bounds, op.alpha, op.blend, from, j);
        from = layerOps_.size();
        continue;
      }
      if (placement_[j] != kMain || !op.bounds.intersects(cutout.rect)) continue;
      if (layerOps_.size() > from && op.blend != blend) endOverlay();
      blend = op.blend;
      layerOps_.push_back(op);
    }
    endOverlay();
  }
  for (size_t i = 0; i < n; ++i) {
    if (placement_[i] != kTop) continue;
    const size_t first = layerOps_.size();
    layerOps_.push_back(all_[i]);
    layerOps_.back().alpha = 1;
    addLayer(layerId(all_[i]), all_[i].bounds.clipped(stage_), all_[i].alpha, all_[i].blend, first,
             i);
  }
}

void DrawList::addLayer(int id, const PixelRect& rect, float alpha, Look::Blend blend, size_t first,
                        size_t element) {
  DrawLayer layer{id, rect, alpha, blend, false, first, layerOps_.size() - first};
  Drawn& drawn = drawn_[id];
  const auto from = layerOps_.begin() + static_cast<std::ptrdiff_t>(first);
  if (drawn.ops.empty() || !(drawn.rect == rect) || drawn.blend != blend ||
      !std::equal(from, layerOps_.end(), drawn.ops.begin(), drawn.ops.end())) {
    layer.changed = true;
    drawn.rect = rect;
    drawn.blend = blend;
    drawn.ops.assign(from, layerOps_.end());
  }
  layers_.push_back(layer);
  layerElement_.push_back(element);
}

bool DrawList::layersMoved() const {
  if (layers_.size() != lastLayers_.size()) return true;
  for (size_t k = 0; k < layers_.size(); ++k) {
    const DrawLayer &now = layers_[k], &was = lastLayers_[k];
    if (now.changed || now.id != was.id || !(now.rect == was.rect) || now.alpha != was.alpha ||
        now.blend != was.blend)
      return true;
  }
  return false;
}

void DrawList::findAreas() {
  areas_.clear();
  for (const PixelRect& d : damage_.rects()) {
    pieces_.assign(1, d);
    for (const Cutout& cutout : cutouts_) {
      rest_.clear();
      for (const PixelRect& p : pieces_) {
        const PixelRect in = p.clipped(cutout.rect);
        if (in.empty()) {
          rest_.push_back(p);
          continue;
        }
        areas_.push_back({in, cutout.below});
        // What lies around the cutout: above, below, then left and right of it.
        if (in.y > p.y) rest_.push_back({p.x, p.y, p.w, in.y - p.y});
        if (in.bottom() < p.bottom())
          rest_.push_back({p.x, in.bottom(), p.w, p.bottom() - in.bottom()});
        if (in.x > p.x) rest_.push_back({p.x, in.y, in.x - p.x, in.h});
        if (in.right() < p.right())
          rest_.push_back({in.right(), in.y, p.right() - in.right(), in.h});
      }
      std::swap(pieces_, rest_);
    }
    for (const PixelRect& p : pieces_) areas_.push_back({p, next_.size()});
  }
}

void DrawList::findDamage() {
  // Within a cutout, the main surface shows only the ops under it: one over it that lies inside it
  // shows there on a layer alone (a knob moving over a lit pad). A cutout that comes or goes is
  // damaged whole below.
  const auto add = [this](const DrawOp& op) {
    for (const Cutout& c : cutouts_)
      if (key(op) > c.key && inside(op.bounds, c.rect)) return;
    damage_.add(op.bounds, stage_);
  };
  // Both lists follow the drawing order, with one op of a kind per element at most.
  size_t i = 0, j = 0;
  while (i < ops_.size() || j < next_.size()) {
    if (j == next_.size() || (i < ops_.size() && key(ops_[i]) < key(next_[j]))) {
      add(ops_[i++]);  // gone
    } else if (i == ops_.size() || key(next_[j]) < key(ops_[i])) {
      add(next_[j++]);  // new
    } else {
      if (!(ops_[i] == next_[j])) {
        add(ops_[i]);
        add(next_[j]);
      }
      ++i;
      ++j;
    }
  }
}

void DrawList::describe(const Element& element, int order, const Letterbox& view, bool caret,
                        DrawTarget& target, const std::function<void()>& between) {
  const Look& look = element.look();
  // Input fields show what was typed; other elements their look's label, else their text.
  const std::string& shown =
      element.kind() == ElementKind::Input || look.text.empty() ? element.text() : look.text;
  // A live shape is listed even while transparent, so that it keeps its layer.
  const bool live = element.liveOpacity() && shown.empty() && !caret;
  if (!element.shownOnScreen() || (element.opacity() <= 0 && !live)) {
    // Shown again at 0, it has shown nothing for as long as it matters.
    quietSince_[static_cast<size_t>(order)] = kLongAgo;
    return;
  }
  const Rect r = element.screenRect();
  const Point at = view.toArea({r.x, r.y});
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const auto width = static_cast<float>(r.w * view.scale);
  const auto height = static_cast<float>(r.h * view.scale);
  const auto scale = static_cast<float>(view.scale);
  const double opacity = std::clamp(element.opacity(), 0.0, 1.0);

  const bool selected = element.kind() == ElementKind::Radio && element.selected();
  const Color fillBottom = selected ? Color{} : look.fillBottom;
  if (look.shape != Look::Shape::None && !live && plainRect(look, fillBottom)) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.order = order;
    op.blend = look.blend;
    const Color fill = selected ? look.selectedFill : look.fill;
    op.color =
        look.blend == Look::Blend::Multiply ? multiplied(fill, opacity) : pack(fill, opacity);
    const int left = pixel(x), top = pixel(y);
    op.bounds = {left, top, width > 0 ? std::max(1, pixel(x + width) - left) : 0,
                 height > 0 ? std::max(1, pixel(y + height) - top) : 0};
    const bool shows =
        look.blend == Look::Blend::Multiply ? op.color != 0xffffffffu : (op.color & 0xff) != 0;
    if (!op.bounds.empty() && shows) all_.push_back(op);
  } else if (look.shape != Look::Shape::None) {
    DrawOp op;
    op.kind = DrawOp::Kind::Shape;
    op.order = order;
    // A quiet live shape draws nothing and goes on no layer (see placeLayers()): it needs only
    // its place, and no image until it shows.
    const int64_t since = quietSince_[static_cast<size_t>(order)];
    const bool quiet = live && opacity <= 0 && since != kNever && now_ - since >= kQuietMs;
    ShapeImage image;
    if (quiet) {
      image = shapeImageBox(shapeParams(look, selected ? look.selectedFill : look.fill,
                                        fillBottom, x, y, width, height, scale,
                                        element.opacity()));
      op.alpha = 0;
    } else {
      const Shape& s = shape(element, x, y, width, height, scale, target, between);
      image = s.image;
      op.id = s.id;
      // A multiplied shape carries its opacity in its pixels.
      op.alpha = s.params.multiply ? 1.0f : static_cast<float>(std::round(opacity * 255) / 255);
    }
    op.bounds = {static_cast<int>(std::floor(x)) + image.left,
                 static_cast<int>(std::floor(y)) + image.top, image.width, image.height};
    op.blend = look.blend;
    op.live = live;
    if (!op.bounds.empty() && (op.alpha > 0 || live)) all_.push_back(op);
  }

  if (shown.empty() && !caret) return;
  const uint32_t color = pack(look.textColor, opacity);
  if ((color & 0xff) == 0) return;
  const int pixels = std::max(1, pixel(look.textSize * scale));
  const int lineStep = std::max(1, pixel(pixels * kLineHeight));
  // The lines' box, and where the widest one starts: the glyphs stay within a margin of it.
  float textWidth = 0;
  int lines = 1;
  if (!shown.empty()) {
    Text& t = text(element, shown, target);
    if (t.measuredPixels != pixels || t.measuredBold != look.bold) {
      t.width = 0;
      for (size_t from = 0;;) {
        const size_t end = shown.find('\n', from);
        const std::string_view line(shown.data() + from,
                                    (end == std::string::npos ? shown.size() : end) - from);
        t.width = std::max(t.width, target.measure(line, pixels, look.bold));
        if (end == std::string::npos) break;
        from = end + 1;
      }
      t.measuredPixels = pixels;
      t.measuredBold = look.bold;
    }
    textWidth = t.width;
    lines = 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
  }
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
    const int margin = 1 + static_cast<int>(std::ceil(pixels * 0.2f));
    op.bounds = {static_cast<int>(std::floor(textLeft)) - margin,
                 static_cast<int>(std::floor(textTop)) - margin,
                 static_cast<int>(std::ceil(textWidth)) + 2 * margin,
                 lineStep * lines + 2 * margin};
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
    all_.push_back(op);
  }
  if (caret) {
    DrawOp op;
    op.kind = DrawOp::Kind::Caret;
    op.order = order;
    op.bounds = {pixel(textLeft + textWidth),
                 pixel(y + (height - static_cast<float>(lineStep)) / 2), std::max(1, pixels / 12),
                 lineStep};
    op.color = color;
    all_.push_back(op);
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
  Shapes& s = shapes_[&element];
  s.frame = frame_;
  if (s.shown && s.shown->params == params) return *s.shown;
  if (s.spare && s.spare->params == params) {
    std::swap(s.shown, s.spare);
    return *s.shown;
  }
  if (s.shown && movedOnly(s.shown->params, params)) {
    release(s.spare, target);
    s.spare = s.shown;
  } else {
    release(s.shown, target);
  }
  s.shown = &acquire(params, target, between);
  return *s.shown;
}

DrawList::Shape& DrawList::acquire(const ShapeParams& params, DrawTarget& target,
                                   const std::function<void()>& between) {
  auto [it, added] = images_.try_emplace(params);
  Shape& s = it->second;
  ++s.users;
  if (!added) return s;
  s.id = nextId_++;
  s.params = params;
  s.image = rasterizeShape(params, argb_);
  target.shapeChanged(s.id, s.image, argb_.data());
  rasterized_ += argb_.size();
  // A screen-sized shape (the intro's, an ad's backdrop) shows for a while and goes: its
  // pixels are not kept as scratch for the pad-sized ones of every other frame. (Assigning {}
  // would keep the capacity.)
  if (argb_.size() > kKeptScratchPixels) std::vector<uint32_t>().swap(argb_);
  if (rasterized_ >= kBetweenPixels && between) {
    rasterized_ = 0;
    between();
  }
  return s;
}

const Element* DrawList::textElement(int id) const {
  for (const auto& [element, text] : texts_)
    if (text.id == id) return element;
  return nullptr;
}

void DrawList::release(Shape* shape, DrawTarget& target) {
  if (!shape || --shape->users > 0) return;
  target.shapeGone(shape->id);
  images_.erase(shape->params);
}

size_t DrawList::ParamsHash::operator()(const ShapeParams& p) const {
  size_t h = static_cast<size_t>(p.shape);
  const auto mix = [&h](size_t v) { h = (h ^ v) * 0x100000001b3ull; };
  for (float v :
       {p.width, p.height, p.offsetX, p.offsetY, p.radius, p.strokeWidth, p.glowRadius, p.opacity})
    mix(std::hash<float>{}(v));
  for (uint32_t v : {p.fill, p.fillBottom, p.stroke, p.glow}) mix(v);
  mix(p.multiply);
  return h;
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
