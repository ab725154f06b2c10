#include "platform/backends/sdl/SdlShapeCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pads {
namespace {

constexpr int kWidth = 360, kHeight = 48;

// A software renderer on a surface of its own.
struct Canvas {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  ~Canvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // Stripes to blend over, so that every blend shows.
  void clear() {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (int x = 0; x < kWidth; ++x) {
      SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(x * 7), 0x60, static_cast<Uint8>(x), 0xff);
      SDL_RenderDrawLine(renderer, x, 0, x, kHeight - 1);
    }
  }
  std::vector<uint32_t> pixels() const {
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    std::vector<uint32_t> out;
    for (int y = 0; y < kHeight; ++y) out.insert(out.end(), p + y * surface->pitch / 4, p + y * surface->pitch / 4 + kWidth);
    return out;
  }
};

// A wide image whose rows repeat one colour between their ends (kept as tiles), with
// translucent edge rows, clear outer columns and translucent ones inside them, as a backdrop
// rasterized on fractions of a pixel has, and the same with
// one inner pixel changed (kept whole), draw what a texture of the whole image draws, pixel for
// pixel, however they are clipped, blended or put.
TEST(SdlShapeCache, AnImageDrawsAsItsWholeTextureWouldWhetherKeptAsTilesOrWhole) {
  Canvas canvas, reference;
  ASSERT_TRUE(canvas.renderer && reference.renderer) << SDL_GetError();
  const ShapeImage image{300, 30, 0, 0};
  std::vector<uint32_t> tiled(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t alpha = y == 0 ? 0x40 : y == image.height - 1 ? 0xa7 : 0xff;
    for (int x = 0; x < image.width; ++x)
      tiled[static_cast<size_t>(y) * image.width + x] =
          x == 0 || x == image.width - 1   ? 0
          : x == 1 || x == image.width - 2 ? 0x50000000u | (y * 8u) << 16 | 0x4080u
                                           : alpha << 24 | (y * 8u) << 16 | 0x4080u;
  }
  std::vector<uint32_t> whole = tiled;
  whole[5 * image.width + 133] = 0xffffffffu;

  const PixelRect dst{30, 8, image.width, image.height};
  struct Case {
    const char* name;
    SDL_Rect clip;  // w 0: none
    float alpha;
    Look::Blend blend;
    bool put;
  };
  const Case cases[] = {
      {"unclipped", {0, 0, 0, 0}, 1, Look::Blend::Normal, false},
      {"a small clip inside", {45, 11, 7, 9}, 1, Look::Blend::Normal, false},
      {"a clip across tiles", {80, 0, 150, 20}, 1, Look::Blend::Normal, false},
      {"its last column", {329, 0, 1, kHeight}, 1, Look::Blend::Normal, false},
      {"one row", {0, 37, kWidth, 1}, 1, Look::Blend::Normal, false},
      {"at half opacity", {0, 0, 0, 0}, 0.5f, Look::Blend::Normal, false},
      {"added", {20, 5, 200, 40}, 0.8f, Look::Blend::Add, false},
      {"multiplied", {0, 0, 0, 0}, 1, Look::Blend::Multiply, false},
      {"put, clipped", {20, 4, 300, 12}, 1, Look::Blend::Normal, true},
  };
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD};
  SdlShapeCache cache(canvas.renderer);
  for (const auto& [kind, pixels] : {std::pair{"tiled", &tiled}, std::pair{"whole", &whole}}) {
    cache.update(1, image, pixels->data());
    SDL_Texture* texture = SDL_CreateTexture(reference.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    ASSERT_TRUE(texture) << SDL_GetError();
    SDL_UpdateTexture(texture, nullptr, pixels->data(), image.width * 4);
    for (const Case& c : cases) {
      canvas.clear();
      reference.clear();
      if (c.clip.w > 0) {
        SDL_RenderSetClipRect(canvas.renderer, &c.clip);
        SDL_RenderSetClipRect(reference.renderer, &c.clip);
      }
      if (c.put)
        cache.put(1, dst);
      else
        cache.copy(1, dst, c.alpha, c.blend);
      SDL_SetTextureBlendMode(texture, c.put ? SDL_BLENDMODE_NONE : modes[static_cast<int>(c.blend)]);
      SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.alpha * 255 + 0.5f));
      const SDL_Rect to{dst.x, dst.y, dst.w, dst.h};
      SDL_RenderCopy(reference.renderer, texture, nullptr, &to);
      EXPECT_EQ(canvas.pixels(), reference.pixels()) << kind << ", " << c.name;
    }
    SDL_DestroyTexture(texture);
  }
}

}  // namespace
}  // namespace pads
