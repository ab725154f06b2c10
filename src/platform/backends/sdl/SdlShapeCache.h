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
// the opacity as the texture's alpha. A wide image whose rows are each one colour but for a few
// columns at either end (a vertical gradient: a screen's backdrop, its edges on fractions of a
// pixel) is kept as those end columns and a tile of kTile copies of its inner column, and drawn
// as a row of unscaled copies of them, which SDL blends exactly as it does the whole image: a
// screen-sized one then holds a few hundred KiB rather than several MiB. App thread; allocates
// only when an image first shows or grows.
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
  // The inner column's copies in a tiled image's texture, and the most end columns it keeps.
  static constexpr int kTile = 64;
  static constexpr int kMostEnds = 4;

  struct Slot {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the texture's
    int ends = 0;  // tiled: its `ends` first columns, kTile inner ones, its `ends` last; or 0
  };

  void draw(int id, const PixelRect& dst, SDL_BlendMode mode, Uint8 alpha) const;

  SDL_Renderer* renderer_;
  std::unordered_map<int, Slot> slots_;
};

}  // namespace pads
