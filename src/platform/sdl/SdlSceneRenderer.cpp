/*
 * Draws the scene through SDL, repainting only what changed on a canvas texture that keeps the
 * last frame. draw() has describe() turn each element into an Item, compares the items with those
 * of the frame before, and paints the differing areas from items_. The canvas is then copied to
 * the window. Where no canvas can be made, each frame is painted whole, straight to the window.
 * `between` is called during both rasterizing and painting, so long frames are broken into short
 * pieces.
 */
#include "platform/sdl/SdlSceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

namespace pads {
namespace {

constexpr int64_t kCaretBlinkMs = 530;
// Work between two looks at the timers, each well under a millisecond: rows drawn, and pixels
// rasterized.
constexpr int kBandRows = 64;
constexpr uint64_t kBetweenPixels = 16384;

int pixel(double v) {
  return static_cast<int>(std::lround(v));
}

// SDL's structs have no == of their own; the comparisons of items need these.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool operator==(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameSprite(const SdlShapeCache::Sprite& a, const SdlShapeCache::Sprite& b) {
  // The version tells apart two states of one texture whose pixels were redrawn in place.
  return a.texture == b.texture && a.dst == b.dst && a.blend == b.blend && a.alpha == b.alpha &&
         a.version == b.version;
}

void grow(SDL_Rect& bounds, const SDL_Rect& r) {
  // An empty rectangle must not stretch the bounds towards its own position. Otherwise the result
  // encloses both: {10, 10, 20, 20} with {40, 10, 10, 10} gives {10, 10, 40, 20}.
  if (SDL_RectEmpty(&r)) return;
  if (SDL_RectEmpty(&bounds))
    bounds = r;
  else
    SDL_UnionRect(&bounds, &r, &bounds);
}

}  // namespace

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, SdlFonts& fonts)
    : renderer_(renderer), shapes_(renderer), text_(renderer, fonts) {}

SdlSceneRenderer::~SdlSceneRenderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
}

void SdlSceneRenderer::forgetTextures() {
  shapes_.clear();
  text_.clear();
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  // The items point at textures that were just dropped, so they go too.
  items_.clear();
  whole_ = true;
}

bool SdlSceneRenderer::prepareCanvas(int width, int height) {
  if (canvas_ && canvasWidth_ == width && canvasHeight_ == height) return true;
  if (canvas_) SDL_DestroyTexture(canvas_);
  // Null when the renderer cannot draw to textures; draw() then takes every frame as whole, and
  // the next call here tries again.
  canvas_ = SDL_RenderTargetSupported(renderer_)
                ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height)
                : nullptr;
  canvasWidth_ = width;
  canvasHeight_ = height;
  // A new texture holds no earlier frame to build on.
  whole_ = true;
  // Without blending, the copy to the window replaces what is there.
  if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  return canvas_ != nullptr;
}

bool SdlSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view,
                            const Element* focused, int64_t nowMs,
                            const std::function<void()>& between) {
  const int width = pixel(view.areaWidth), height = pixel(view.areaHeight);
  // Comes before whole_ is read, since a new canvas sets it.
  const bool retained = prepareCanvas(width, height);
  if (!retained || view != lastView_ || background.r != lastBackground_.r ||
      background.g != lastBackground_.g || background.b != lastBackground_.b)
    whole_ = true;
  lastView_ = view;
  lastBackground_ = background;

  // The whole pixels the layout covers at least half of; nothing is drawn on the bars.
  const int left = pixel(view.x), top = pixel(view.y);
  const SDL_Rect stage{left, top, pixel(view.x + scene.width() * view.scale) - left,
                       pixel(view.y + scene.height() * view.scale) - top};

  const bool caretOn = (nowMs / kCaretBlinkMs) % 2 == 0;
  const std::vector<const Element*>& order = scene.drawOrder();
  next_.clear();
  uint64_t rasterized = shapes_.pixelsRasterized();
  for (const Element* element : order) {
    // Hidden elements get an item too, with empty bounds, so the index in the list matches the
    // place in the drawing order.
    next_.push_back(describe(*element, view, caretOn && element == focused));
    // Shapes shown for the first time can take a while to rasterize.
    if (shapes_.pixelsRasterized() - rasterized >= kBetweenPixels) {
      between();
      rasterized = shapes_.pixelsRasterized();
    }
  }

  dirty_.clear();
  // Lists of different lengths cannot be paired by index, so everything is repainted.
  if (whole_ || next_.size() != items_.size()) {
    whole_ = true;
  } else {
    for (size_t k = 0; k < next_.size(); ++k) {
      const Item& was = items_[k];
      const Item& now = next_[k];
      // Comparing the element as well catches a changed drawing order. The bounds need no test, as
      // they follow from the shape, label and caret rectangles compared here.
      const bool same = was.element == now.element && sameSprite(was.shape, now.shape) &&
                        was.label == now.label && was.labelVersion == now.labelVersion &&
                        was.labelDst == now.labelDst && was.labelColor == now.labelColor &&
                        was.labelBlend == now.labelBlend && was.caret == now.caret;
      if (same) continue;
      // The old place is repainted to erase the element, the new one to show it.
      dirty_.add(was.bounds, stage);
      dirty_.add(now.bounds, stage);
    }
  }
  // paint() reads items_, so the swap comes before any painting.
  std::swap(items_, next_);
  if (!whole_ && dirty_.empty()) return false;

  if (retained) SDL_SetRenderTarget(renderer_, canvas_);
  if (whole_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Black over the whole output makes the bars; paint() then covers the stage only.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    paint(stage, background, stage, between);
  } else {
    for (const SDL_Rect& area : dirty_.rects()) paint(area, background, stage, between);
  }
  whole_ = false;
  if (retained) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The whole canvas is copied even after a small change, since SDL does not promise that the
    // window's back buffer keeps its pixels after a present.
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
  }
  return true;
}

void SdlSceneRenderer::paint(const SDL_Rect& area, Color background, const SDL_Rect& stage,
                             const std::function<void()>& between) {
  // An area 150 rows high is painted in bands of 64, 64 and 22.
  for (int top = area.y; top < area.y + area.h; top += kBandRows) {
    const SDL_Rect band{area.x, top, area.w, std::min(kBandRows, area.y + area.h - top)};
    SDL_RenderSetClipRect(renderer_, &band);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    // The clip limits this to the band. Starting each band from the plain background keeps
    // translucent items from building up over their earlier pixels.
    SDL_RenderFillRect(renderer_, &stage);
    // The list is in drawing order, so later elements cover earlier ones. Items with empty bounds
    // meet no band and are skipped.
    for (const Item& item : items_)
      if (SDL_HasIntersection(&item.bounds, &band)) copy(item);
    // SDL defers the pixel work; doing it now is what lets `between` run on time.
    SDL_RenderFlush(renderer_);
    between();
  }
}

void SdlSceneRenderer::copy(const Item& item) {
  if (item.shape.texture) shapes_.copy(item.shape);
  if (item.label) {
    // The text colour is applied as the label is copied, so changing it or the opacity needs no
    // new label texture.
    SDL_SetTextureColorMod(item.label, item.labelColor.r, item.labelColor.g, item.labelColor.b);
    SDL_SetTextureAlphaMod(item.label, item.labelColor.a);
    SDL_SetTextureBlendMode(item.label, item.labelBlend);
    SDL_RenderCopy(renderer_, item.label, nullptr, &item.labelDst);
  }
  if (!SDL_RectEmpty(&item.caret)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, item.labelColor.r, item.labelColor.g, item.labelColor.b,
                           item.labelColor.a);
    SDL_RenderFillRect(renderer_, &item.caret);
  }
}

SdlSceneRenderer::Item SdlSceneRenderer::describe(const Element& element, const Letterbox& view,
                                                  bool caret) {
  Item item;
  item.element = &element;
  // The item still names its element but has empty bounds: an element that has just been hidden
  // differs from its last item, and its old place is repainted.
  if (!element.shownOnScreen() || element.opacity() <= 0) return item;

  const Rect r = element.screenRect();
  const Point at = view.toArea({r.x, r.y});
  const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const auto width = static_cast<float>(r.w * view.scale);
  const auto height = static_cast<float>(r.h * view.scale);
  const auto scale = static_cast<float>(view.scale);
  const Look& look = element.look();
  if (look.shape != Look::Shape::None) {
    item.shape = shapes_.sprite(element, x, y, width, height, scale);
    grow(item.bounds, item.shape.dst);
  }

  // Input fields show what was typed; other elements their look's label, else their text.
  const std::string& text =
      element.kind() == ElementKind::Input || look.text.empty() ? element.text() : look.text;
  if (text.empty() && !caret) return item;
  const auto opacity = std::clamp(element.opacity(), 0.0, 1.0);
  // Alpha 255 at opacity 0.5 is 127.5, which rounds to 128.
  const auto alpha = static_cast<Uint8>(std::lround(look.textColor.a * opacity));
  // This drops the caret as well, which is drawn in the text's colour.
  if (alpha == 0) return item;

  const int pixels = std::max(1, pixel(look.textSize * scale));
  const SdlTextCache::Label& label = text_.label(element, text, pixels, look.bold, look.align);
  const auto labelWidth = static_cast<float>(label.width);
  float labelX = x + (width - labelWidth) / 2;
  if (look.align == Look::Align::Left) labelX = x;
  if (look.align == Look::Align::Right) labelX = x + width - labelWidth;
  // An empty input field may have no label texture; the line height then gives its caret a size.
  const int labelHeight = label.texture ? label.height : label.lineHeight;
  // Whole pixels keep the glyphs as sharp as they were rendered.
  const int left = pixel(labelX);
  // For a box at 10 that is 40 high and a label 19 high, the top is 20.5, rounded to 21.
  const int top = pixel(y + (height - static_cast<float>(labelHeight)) / 2);
  item.labelColor = {look.textColor.r, look.textColor.g, look.textColor.b, alpha};
  if (label.texture) {
    item.label = label.texture;
    item.labelVersion = label.version;
    item.labelDst = {left, top, label.width, label.height};
    // SDL's multiply would paint the label's transparent box black, so such text blends
    // normally.
    item.labelBlend = look.blend == Look::Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    grow(item.bounds, item.labelDst);
  }
  if (caret) {
    // The caret stands right after the text and grows with it: 1 pixel wide below a size of 24, 2
    // at 30.
    item.caret = {left + label.width, top, std::max(1, pixels / 12), labelHeight};
    grow(item.bounds, item.caret);
  }
  return item;
}

}  // namespace pads
