/*
 * Keeps each shape image as an SDL texture found by its id, and draws it onto the renderer.
 * update() decides whether an image is stored whole or cut down to its end columns and a tile, and
 * records that choice in the slot's `ends`. copy() and put() both go through draw(), which reads
 * `ends` to pick one copy or a row of copies. An id needs a successful update() before it shows;
 * until then drawing it does nothing.
 */
#include "platform/backends/sdl/SdlShapeCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// Whether each row's pixels are one colour but for `ends` at either end.
bool innerColumnRepeats(const ShapeImage& image, const uint32_t* argb, int ends) {
  // Column `ends` is the reference for its own row only, so colours may differ from row to row.
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    for (int x = ends + 1; x < image.width - ends; ++x)
      if (row[x] != row[ends]) return false;
  }
  return true;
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
  // Tiles pay where they hold a good deal less than the image.
  int ends = 0;
  // Past 256 columns even the widest tiled texture, 2 * 4 + 64 = 72 columns, is far smaller, and
  // the two ends cannot overlap. The loop stops at the smallest `ends` that fits.
  if (image.width > 4 * kTile)
    for (int e = 1; e <= kMostEnds && ends == 0; ++e)
      if (innerColumnRepeats(image, argb, e)) ends = e;
  const int width = ends > 0 ? 2 * ends + kTile : image.width;
  std::vector<uint32_t> tile;
  if (ends > 0) {
    tile.resize(static_cast<size_t>(width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
      const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(image.width);
      uint32_t* out = &tile[static_cast<size_t>(y) * static_cast<size_t>(width)];
      std::copy_n(row, ends, out);
      std::fill_n(out + ends, kTile, row[ends]);
      std::copy_n(row + image.width - ends, ends, out + ends + kTile);
    }
    // `tile` is declared outside this block because its pixels must live until the upload below.
    argb = tile.data();
  }
  Slot& slot = slots_[id];
  slot.ends = ends;
  // A texture left null by an earlier failure also lands here, so the next update tries again.
  if (!slot.texture || slot.width != width || slot.height != image.height) {
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     width, image.height);
    slot.width = width;
    slot.height = image.height;
    if (!slot.texture) {
      // Left undrawn; tried again when the shape changes.
      std::fprintf(stderr, "looppads: cannot draw a shape: %s\n", SDL_GetError());
      return;
    }
  }
  // The pitch is in bytes and follows `width`, the tiled width where the image was cut down.
  SDL_UpdateTexture(slot.texture, nullptr, argb, width * static_cast<int>(sizeof(uint32_t)));
}

void SdlShapeCache::forget(int id) {
  const auto found = slots_.find(id);
  if (found == slots_.end()) return;
  if (found->second.texture) SDL_DestroyTexture(found->second.texture);
  slots_.erase(found);
}

void SdlShapeCache::copy(int id, const PixelRect& dst, float alpha, Look::Blend blend) const {
  // `alpha` must lie in 0 to 1 to fit a Uint8; 0.5 gives 128.
  draw(id, dst, blendMode(blend), static_cast<Uint8>(std::lround(alpha * 255)));
}

void SdlShapeCache::put(int id, const PixelRect& dst) const {
  draw(id, dst, SDL_BLENDMODE_NONE, 255);
}

void SdlShapeCache::draw(int id, const PixelRect& dst, SDL_BlendMode mode, Uint8 alpha) const {
  const auto found = slots_.find(id);
  if (found == slots_.end() || !found->second.texture) return;
  SDL_Texture* texture = found->second.texture;
  // Blend mode and alpha stay with the texture, so both are set before every copy; otherwise a
  // put() would inherit the last copy()'s fading.
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureAlphaMod(texture, alpha);
  const Slot& slot = found->second;
  const int ends = slot.ends;
  if (ends == 0) {
    const SDL_Rect rect{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopy(renderer_, texture, nullptr, &rect);
    return;
  }
  // The first columns, the inner one tile after tile across, the last ones.
  const auto put = [&](int from, int width, int x) {
    // Source and target have the same size, so nothing is scaled; the height comes from the slot,
    // not from `dst`.
    const SDL_Rect src{from, 0, width, slot.height}, to{x, dst.y, width, slot.height};
    SDL_RenderCopy(renderer_, texture, &src, &to);
  };
  put(0, ends, dst.x);
  // The last tile is cut to what remains: with `dst.w` 300 and `ends` 2, tiles start at 2, 66,
  // 130, 194 and 258, the last 40 wide, and the end columns follow at 298.
  for (int x = ends; x < dst.w - ends; x += kTile)
    put(ends, std::min(kTile, dst.w - ends - x), dst.x + x);
  put(ends + kTile, ends, dst.x + dst.w - ends);
}

void SdlShapeCache::clear() {
  for (auto& [id, slot] : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
}

}  // namespace pads
