/*
 * Turns an element's look and box into a texture ready to copy to the output, rasterizing again
 * only when the parameters differ from those its slot was last drawn with. sprite() makes that
 * comparison and has redraw() refill the slot on a difference; copy() then draws the result. A
 * Sprite borrows the slot's texture, so it must be copied before a later sprite() call for the
 * same element, or clear(), can destroy that texture.
 */
#include "platform/sdl/SdlShapeCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/Element.h"

namespace pads {
namespace {

SDL_BlendMode blendMode(Look::Blend blend) {
  switch (blend) {
    case Look::Blend::Add:
      return SDL_BLENDMODE_ADD;
    case Look::Blend::Multiply:
      return SDL_BLENDMODE_MOD;
    case Look::Blend::Normal:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlShapeCache::Sprite SdlShapeCache::sprite(const Element& element, float x, float y, float width,
                                            float height, float scale) {
  const Look& look = element.look();
  const bool selected = element.kind() == ElementKind::Radio && element.selected();
  const ShapeParams params = shapeParams(look, selected ? look.selectedFill : look.fill,
                                         selected ? Color{} : look.fillBottom, x, y, width, height,
                                         scale, element.opacity());
  Slot& slot = slots_[&element];
  if (!slot.drawn || !(slot.params == params)) {
    slot.params = params;
    slot.drawn = true;
    redraw(slot);
  }
  Sprite sprite;
  if (!slot.texture) return sprite;
  const double opacity = std::clamp(element.opacity(), 0.0, 1.0);
  // SDL's multiply ignores alpha, so there the opacity has to reach the pixels through the
  // parameters. Otherwise 0.5 gives 127.5, rounded to 128, while 0.001 rounds to 0 and counts as
  // nothing to draw.
  sprite.alpha = params.multiply ? 255 : static_cast<Uint8>(std::lround(opacity * 255));
  if (sprite.alpha == 0) return sprite;
  sprite.texture = slot.texture;
  // Floor, not a plain cast, which would round towards zero: a box at -0.25 belongs to pixel -1,
  // not 0.
  sprite.dst = {static_cast<int>(std::floor(x)) + slot.image.left,
                static_cast<int>(std::floor(y)) + slot.image.top, slot.image.width,
                slot.image.height};
  sprite.blend = blendMode(look.blend);
  sprite.version = slot.version;
  return sprite;
}

void SdlShapeCache::copy(const Sprite& sprite) const {
  SDL_SetTextureBlendMode(sprite.texture, sprite.blend);
  SDL_SetTextureAlphaMod(sprite.texture, sprite.alpha);
  SDL_RenderCopy(renderer_, sprite.texture, nullptr, &sprite.dst);
}

void SdlShapeCache::redraw(Slot& slot) {
  ++slot.version;
  slot.image = rasterizeShape(slot.params, pixels_);
  pixelsRasterized_ += pixels_.size();
  if (slot.image.width == 0 || slot.image.height == 0) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.textureWidth = slot.textureHeight = 0;
    return;
  }
  // A texture of the same size is kept and only its pixels are replaced, as when a colour changes.
  if (!slot.texture || slot.textureWidth != slot.image.width ||
      slot.textureHeight != slot.image.height) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     slot.image.width, slot.image.height);
    slot.textureWidth = slot.image.width;
    slot.textureHeight = slot.image.height;
    if (!slot.texture) {
      // Left undrawn; tried again when the shape changes.
      std::fprintf(stderr, "looppads: cannot draw a shape: %s\n", SDL_GetError());
      return;
    }
  }
  // The pitch is in bytes with no padding between rows: an image 10 pixels wide has rows of 40
  // bytes.
  SDL_UpdateTexture(slot.texture, nullptr, pixels_.data(),
                    slot.image.width * static_cast<int>(sizeof(uint32_t)));
}

// Must run while the renderer still exists, since destroying a renderer frees its textures too.
// Versions restart with the slots.
void SdlShapeCache::clear() {
  for (auto& [element, slot] : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
}

}  // namespace pads
