#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/shared/scene/Look.h"
#include "platform/shared/screen/DrawList.h"
#include "platform/shared/screen/Letterbox.h"
#include "platform/shared/screen/SoftLayers.h"
#include "platform/backends/sdl/SdlShapeCache.h"
#include "platform/backends/sdl/SdlTextCache.h"

namespace pads {

class Element;
class Scene;
class SdlFonts;

// Replays the screen's draw list with an SDL_Renderer. Only what changed since the last frame
// is drawn again: each damaged rectangle is filled with the background and drawn afresh from
// the ops that meet it. A frame where nothing changed draws nothing. Where the picture is kept
// depends on the renderer:
// - SDL's software renderer for a window draws straight into the window's surface, which keeps
//   its pixels from frame to frame; presenting sends only the rectangles that changed to the
//   screen. The live elements go on layers there, cutouts too (DrawList::Layers::All): each layer's
//   ops are drawn apart once, when they change (or come back after a rest, when SoftLayers keeps
//   nothing), and SoftLayers composes them over the main surface into the window's surface
//   wherever a layer or what lies under it changed, so a live opacity (a lit pad following its
//   sound) costs a blend of kept pixels and no drawing. A
//   window surface of another pixel layout has every live element drawn again in place instead.
// - Another renderer with render targets (a GPU's) keeps it in a canvas texture, copied whole
//   to the window and presented whole each frame that changed. The layers, the live elements
//   over everything (DrawList::Layers::Top: the level meters), are drawn over the copy there at
//   their opacity, so a meter's level costs no drawing on the canvas.
// - Without render targets every frame is drawn whole, straight into the window, layers last.
//
// Shapes are the list's images as textures, fills filled rectangles; labels are textures
// rendered by SDL_ttf, which also measures them for the list.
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
  // Shows on screen what the last draw() drew; called after each draw() that returned true.
  void present();
  // The rectangles of the window's surface that the last present() sent to the screen (output
  // pixels), where the renderer draws into that surface; empty otherwise.
  const std::vector<SDL_Rect>& presented() const { return presented_; }
  // The next frame is drawn whole: the window was uncovered or resized, or the renderer lost
  // its targets.
  void invalidate() { list_.invalidate(); }
  // The renderer lost its textures (a device reset): everything is made again.
  void forgetTextures();

 private:
  // Says on standard error which element's text `op` could not be drawn, and why.
  void reportUndrawn(const DrawOp& op, const std::string& why) const;
  float measure(std::string_view line, int pixels, bool bold) override;
  void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) override;
  void shapeGone(int id) override;
  void textChanged(int id, std::string_view text) override;

  void paint(const DrawArea& area, Color background, const std::function<void()>& between);
  // Draws `op` at `alpha` times its own opacity, blended; or, unblended, puts its own pixels in
  // place of what is there: a shape's as its image holds them (whatever `alpha`), a label's,
  // caret's or fill's tinted and faded by its colour and `alpha`.
  void replay(const DrawOp& op, float alpha, bool blend = true);
  // Draws the layers over the window with the renderer (where they are not composed).
  void composite();
  // Composes the layers into the window's surface: draws those that changed apart, keeps the
  // main surface's new pixels, and has SoftLayers compose what changed.
  void compose();
  void drawLayer(const DrawLayer& layer);
  // Readies the output for a picture of `width` x `height`; false when it keeps no pixels from
  // one frame to the next.
  bool prepareOutput(int width, int height);

  SDL_Renderer* renderer_;
  SDL_Window* surfaceWindow_;  // the window whose surface the renderer draws into, or null
  bool composed_;              // its layers are composed by layers_
  SdlShapeCache shapes_;
  SdlTextCache text_;
  SDL_Texture* canvas_ = nullptr;
  SDL_Texture* scratch_ = nullptr;  // where a layer is drawn before it is kept in layers_
  SoftLayers layers_;
  DirtyRegion composedRects_;  // what the last compose() wrote
  int width_ = 0, height_ = 0;
  std::vector<SDL_Rect> presented_;
  DrawList list_;
};

}  // namespace pads
