#include "platform/backends/sdl/SdlShapeCache.h"

#include <cmath>
#include <cstdio>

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

void SdlShapeCache::update(int id, const ShapeImage& image, const uint32_t* argb) {
  if (image.width == 0 || image.height == 0) {
    // Dropped: the draw list never names this id again.
    if (const auto found = slots_.find(id); found != slots_.end()) {
      if (found->second.texture) SDL_DestroyTexture(found->second.texture);
      slots_.erase(found);
    }
    return;
  }
  Slot& slot = slots_[id];
  if (!slot.texture || slot.width != image.width || slot.height != image.height) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
    slot.width = image.width;
    slot.height = image.height;
    if (!slot.texture) {
      // Left undrawn; tried again when the shape changes.
      std::fprintf(stderr, "looppads: cannot draw a shape: %s\n", SDL_GetError());
      return;
    }
  }
  SDL_UpdateTexture(slot.texture, nullptr, argb, image.width * static_cast<int>(sizeof(uint32_t)));
}

void SdlShapeCache::forget(int id) {
  const auto found = slots_.find(id);
  if (found == slots_.end()) return;
  if (found->second.texture) SDL_DestroyTexture(found->second.texture);
  slots_.erase(found);
}

void SdlShapeCache::copy(int id, const PixelRect& dst, float alpha, Look::Blend blend) const {
  draw(id, dst, blendMode(blend), static_cast<Uint8>(std::lround(alpha * 255)));
}

void SdlShapeCache::put(int id, const PixelRect& dst) const {
  draw(id, dst, SDL_BLENDMODE_NONE, 255);
}

void SdlShapeCache::draw(int id, const PixelRect& dst, SDL_BlendMode mode, Uint8 alpha) const {
  const auto found = slots_.find(id);
  if (found == slots_.end() || !found->second.texture) return;
  SDL_Texture* texture = found->second.texture;
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureAlphaMod(texture, alpha);
  const SDL_Rect rect{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderCopy(renderer_, texture, nullptr, &rect);
}

void SdlShapeCache::clear() {
  for (auto& [id, slot] : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
}

}  // namespace pads
