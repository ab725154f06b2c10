#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/Look.h"
#include "platform/screen/Letterbox.h"
#include "platform/sdl/DirtyRegion.h"
#include "platform/sdl/SdlShapeCache.h"
#include "platform/sdl/SdlTextCache.h"

namespace pads {

class Element;
class Scene;
class SdlFonts;

// Draws the scene with an SDL_Renderer: black bars, the layout's background, then every
// element shown on screen, parents first, by its look and opacity. A focused input field shows
// a blinking caret after its text.
//
// The picture is kept in a canvas texture and only what changed since the last frame is drawn
// again: each element's shape and label are textures made when they change, and an element
// whose textures, place, opacity or visibility changed marks the pixels it covered and covers.
// Those are drawn afresh, every element over them in order, and the canvas is copied to the
// window. A frame where nothing changed draws nothing. Without render targets every frame is
// drawn whole, straight into the window.
// App thread. A steady frame reuses its lists and allocates nothing of its own.
class SdlSceneRenderer {
 public:
  SdlSceneRenderer(SDL_Renderer* renderer, SdlFonts& fonts);
  ~SdlSceneRenderer();
  SdlSceneRenderer(const SdlSceneRenderer&) = delete;
  SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

  // Brings the picture up to date in the renderer's back buffer; `view` maps the layout to
  // output pixels. Returns false when nothing changed and there is nothing to present.
  // The work is cut into short pieces (bands of rows, batches of shapes to rasterize) and
  // `between` runs after each: a large redraw then holds up the caller's timers by one piece
  // rather than a whole frame. `between` may change the scene; what it changes shows from the
  // next frame on.
  bool draw(const Scene& scene, Color background, const Letterbox& view, const Element* focused,
            int64_t nowMs, const std::function<void()>& between);
  // The next frame is drawn whole: the window was uncovered or the renderer lost its targets.
  void invalidate() { whole_ = true; }
  // The renderer lost its textures (a device reset): everything is made again.
  void forgetTextures();

 private:
  // What one element puts on screen.
  struct Item {
    const Element* element = nullptr;
    SdlShapeCache::Sprite shape;
    SDL_Texture* label = nullptr;
    unsigned labelVersion = 0;
    SDL_Rect labelDst{};
    SDL_Color labelColor{};
    SDL_BlendMode labelBlend = SDL_BLENDMODE_BLEND;
    SDL_Rect caret{};   // empty: none
    SDL_Rect bounds{};  // every pixel it touches; empty when it shows nothing
  };

  Item describe(const Element& element, const Letterbox& view, bool caret);
  void paint(const SDL_Rect& area, Color background, const SDL_Rect& stage,
             const std::function<void()>& between);
  void copy(const Item& item);
  bool prepareCanvas(int width, int height);

  SDL_Renderer* renderer_;
  SdlShapeCache shapes_;
  SdlTextCache text_;
  SDL_Texture* canvas_ = nullptr;
  int canvasWidth_ = 0, canvasHeight_ = 0;
  bool whole_ = true;
  Letterbox lastView_;
  Color lastBackground_;
  std::vector<Item> items_;  // in drawing order, as last drawn
  std::vector<Item> next_;
  DirtyRegion dirty_;
};

}  // namespace pads
