#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <unordered_map>

#include "platform/shared/scene/Look.h"
#include "platform/shared/screen/PixelRect.h"
#include "platform/shared/screen/ShapeRaster.h"

namespace pads {

// The draw list's shape images as textures of `renderer`, one per image id, updated when the
// list says its pixels changed. Drawing one is a single texture copy onto whole pixels, with
// the opacity as the texture's alpha. App thread; allocates only when an image first shows or
// grows.
class SdlShapeCache {
 public:
  explicit SdlShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlShapeCache() { clear(); }
  SdlShapeCache(const SdlShapeCache&) = delete;
  SdlShapeCache& operator=(const SdlShapeCache&) = delete;

  // Image `id` now holds these pixels (0xAARRGGBB, straight alpha).
  void update(int id, const ShapeImage& image, const uint32_t* argb);
  // Image `id` is gone: its texture is dropped.
  void forget(int id);
  // Copies image `id` to `dst` (its own size) at `alpha`, blended by `blend`.
  void copy(int id, const PixelRect& dst, float alpha, Look::Blend blend) const;
  // Copies image `id` to `dst` as it is, its alpha too: no blending.
  void put(int id, const PixelRect& dst) const;
  // Drops every texture (the renderer lost them).
  void clear();

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };

  void draw(int id, const PixelRect& dst, SDL_BlendMode mode, Uint8 alpha) const;

  SDL_Renderer* renderer_;
  std::unordered_map<int, Slot> slots_;
};

}  // namespace pads
