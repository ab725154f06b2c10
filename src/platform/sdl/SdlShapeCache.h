#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/screen/ShapeRaster.h"

namespace pads {

class Element;

// Element shapes as textures of `renderer`, one per element, rasterized on the CPU with exact
// anti-aliasing and made again only when the element's look, size, position within a pixel or
// the window's scale changes (multiplied shapes also when their opacity does). Drawing one is
// a single texture copy onto whole pixels, with the opacity as the texture's alpha.
// App thread; allocates only when a shape is first drawn or grows.
class SdlShapeCache {
 public:
  // A shape ready to copy. `version` changes whenever the texture's pixels do.
  struct Sprite {
    SDL_Texture* texture = nullptr;  // null: nothing to draw
    SDL_Rect dst{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 alpha = 0;
    unsigned version = 0;
  };

  explicit SdlShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlShapeCache() { clear(); }
  SdlShapeCache(const SdlShapeCache&) = delete;
  SdlShapeCache& operator=(const SdlShapeCache&) = delete;

  // The shape of `element` with its box at (`x`, `y`), `width` by `height` output pixels.
  Sprite sprite(const Element& element, float x, float y, float width, float height, float scale);
  void copy(const Sprite& sprite) const;
  // Pixels rasterized so far, a measure of the work done.
  uint64_t pixelsRasterized() const { return pixelsRasterized_; }
  // Drops every texture (the renderer lost them).
  void clear();

 private:
  struct Slot {
    ShapeParams params;
    bool drawn = false;  // rasterized for `params`, even if that made nothing to show
    ShapeImage image;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    unsigned version = 0;
  };

  void redraw(Slot& slot);

  SDL_Renderer* renderer_;
  std::unordered_map<const Element*, Slot> slots_;
  std::vector<uint32_t> pixels_;  // scratch for rasterizing
  uint64_t pixelsRasterized_ = 0;
};

}  // namespace pads
