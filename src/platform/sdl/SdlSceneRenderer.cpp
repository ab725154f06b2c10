#include "platform/sdl/SdlSceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

namespace pads {
namespace {

constexpr int64_t kCaretBlinkMs = 530;

SDL_BlendMode blendMode(Look::Blend blend) {
  switch (blend) {
    case Look::Blend::Add: return SDL_BLENDMODE_ADD;
    case Look::Blend::Multiply: return SDL_BLENDMODE_MOD;
    case Look::Blend::Normal: break;
  }
  return SDL_BLENDMODE_BLEND;
}

PixelBox pixelBox(const Element& element, const Letterbox& view) {
  const Rect r = element.screenRect();
  const Point at = view.toArea({r.x, r.y});
  return {static_cast<float>(at.x), static_cast<float>(at.y),
          static_cast<float>(r.w * view.scale), static_cast<float>(r.h * view.scale)};
}

float clampedOpacity(const Element& element) {
  return static_cast<float>(std::clamp(element.opacity(), 0.0, 1.0));
}

uint8_t scaledAlpha(uint8_t alpha, float opacity) {
  return static_cast<uint8_t>(std::lround(alpha * opacity));
}

}  // namespace

void SdlSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view,
                            const Element* focused, int64_t nowMs) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  // Whole pixels the layout covers at least half of; nothing is drawn on the bars.
  const SDL_Rect stage{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                       static_cast<int>(std::lround(view.x + scene.width() * view.scale)) -
                           static_cast<int>(std::lround(view.x)),
                       static_cast<int>(std::lround(view.y + scene.height() * view.scale)) -
                           static_cast<int>(std::lround(view.y))};
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderFillRect(renderer_, &stage);
  SDL_RenderSetClipRect(renderer_, &stage);

  const bool caretOn = (nowMs / kCaretBlinkMs) % 2 == 0;
  for (const Element* element : scene.drawOrder()) {
    if (!element->shownOnScreen() || element->opacity() <= 0) continue;
    drawShape(*element, view);
    drawText(*element, view, caretOn && element == focused);
  }
}

void SdlSceneRenderer::drawShape(const Element& element, const Letterbox& view) {
  const Look& look = element.look();
  if (look.shape == Look::Shape::None) return;
  const bool selected = element.kind() == ElementKind::Radio && element.selected();
  mesh_.clear();
  mesh_.add(look, selected ? look.selectedFill : look.fill, selected ? Color{} : look.fillBottom,
            pixelBox(element, view), static_cast<float>(view.scale), element.opacity());
  if (mesh_.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, blendMode(look.blend));
  SDL_RenderGeometry(renderer_, nullptr, mesh_.vertices().data(),
                     static_cast<int>(mesh_.vertices().size()), mesh_.indices().data(),
                     static_cast<int>(mesh_.indices().size()));
}

void SdlSceneRenderer::drawText(const Element& element, const Letterbox& view, bool caret) {
  const Look& look = element.look();
  // Input fields show what was typed; other elements their look's label, else their text.
  const std::string& text =
      element.kind() == ElementKind::Input || look.text.empty() ? element.text() : look.text;
  if (text.empty() && !caret) return;
  const float opacity = clampedOpacity(element);
  const uint8_t alpha = scaledAlpha(look.textColor.a, opacity);
  if (alpha == 0) return;

  const int pixels = std::max(1, static_cast<int>(std::lround(look.textSize * view.scale)));
  const SdlTextCache::Label& label = text_.label(element, text, pixels, look.bold, look.align);
  const PixelBox box = pixelBox(element, view);
  float left = box.x + (box.w - static_cast<float>(label.width)) / 2;
  if (look.align == Look::Align::Left) left = box.x;
  if (look.align == Look::Align::Right) left = box.x + box.w - static_cast<float>(label.width);
  const int height = label.texture ? label.height : label.lineHeight;
  // Whole pixels keep the glyphs as sharp as they were rendered.
  const int x = static_cast<int>(std::lround(left));
  const int y = static_cast<int>(std::lround(box.y + (box.h - static_cast<float>(height)) / 2));

  if (label.texture) {
    SDL_SetTextureColorMod(label.texture, look.textColor.r, look.textColor.g, look.textColor.b);
    SDL_SetTextureAlphaMod(label.texture, alpha);
    // SDL's multiply would paint the label's transparent box black, so such text blends
    // normally.
    SDL_SetTextureBlendMode(label.texture, look.blend == Look::Blend::Add ? SDL_BLENDMODE_ADD
                                                                          : SDL_BLENDMODE_BLEND);
    const SDL_Rect dst{x, y, label.width, label.height};
    SDL_RenderCopy(renderer_, label.texture, nullptr, &dst);
  }
  if (caret) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, look.textColor.r, look.textColor.g, look.textColor.b, alpha);
    const SDL_Rect bar{x + label.width, y, std::max(1, pixels / 12), height};
    SDL_RenderFillRect(renderer_, &bar);
  }
}

}  // namespace pads
