#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/scene/Look.h"
#include "platform/screen/DrawList.h"
#include "platform/screen/Letterbox.h"
#include "platform/sdl/SdlShapeCache.h"
#include "platform/sdl/SdlTextCache.h"

namespace pads {

class Element;
class Scene;
class SdlFonts;

// Replays the screen's draw list with an SDL_Renderer. The main surface is kept in a canvas
// texture and only what changed since the last frame is drawn again: each area to paint is
// filled with the background and drawn afresh from its ops that meet it. The canvas is copied
// to the window and the layers, the live elements over everything (DrawList::Layers::Top: the
// level meters), are drawn over it there, each its own texture at its opacity. A frame where
// nothing changed draws nothing. Without render targets every frame is drawn whole, straight
// into the window.
//
// Shapes are the list's images as textures; labels are textures rendered by SDL_ttf, which
// also measures them for the list.
// App thread. A steady frame reuses its lists and allocates nothing of its own.
class SdlSceneRenderer final : private DrawTarget {
 public:
  SdlSceneRenderer(SDL_Renderer* renderer, SdlFonts& fonts);
  ~SdlSceneRenderer() override;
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
  void invalidate() { list_.invalidate(); }
  // The renderer lost its textures (a device reset): everything is made again.
  void forgetTextures();

 private:
  float measure(std::string_view line, int pixels, bool bold) override;
  void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) override;
  void textChanged(int id, std::string_view text) override;

  void paint(const DrawArea& area, Color background, const std::function<void()>& between);
  // Draws `op` at `alpha` times its own opacity.
  void replay(const DrawOp& op, float alpha);
  void composite();
  bool prepareCanvas(int width, int height);

  SDL_Renderer* renderer_;
  SdlShapeCache shapes_;
  SdlTextCache text_;
  SDL_Texture* canvas_ = nullptr;
  int canvasWidth_ = 0, canvasHeight_ = 0;
  bool retained_ = false;
  DrawList list_;
};

}  // namespace pads
