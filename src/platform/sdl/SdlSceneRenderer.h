#pragma once

#include <SDL_render.h>

#include <cstdint>

#include "platform/scene/Look.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/ShapeMesh.h"
#include "platform/sdl/SdlTextCache.h"

namespace pads {

class Element;
class Scene;
class SdlFonts;

// Draws the scene with an SDL_Renderer: black bars, the layout's background, then every
// element shown on screen, parents first, by its look, its opacity in every colour. Shapes are
// tessellated afresh each frame into one reused mesh (a few hundred vertices an element, little
// next to filling the pixels); labels come from the text cache. A focused input field shows a
// blinking caret after its text.
// App thread. A steady frame allocates only the scene's draw-order list.
class SdlSceneRenderer {
 public:
  SdlSceneRenderer(SDL_Renderer* renderer, SdlFonts& fonts)
      : renderer_(renderer), text_(renderer, fonts) {}

  // Draws one frame into the renderer's back buffer; `view` maps the layout to output pixels.
  void draw(const Scene& scene, Color background, const Letterbox& view, const Element* focused,
            int64_t nowMs);
  // The renderer lost its textures (a device reset): labels are made again.
  void forgetTextures() { text_.clear(); }

 private:
  void drawShape(const Element& element, const Letterbox& view);
  void drawText(const Element& element, const Letterbox& view, bool caret);

  SDL_Renderer* renderer_;
  ShapeMesh mesh_;
  SdlTextCache text_;
};

}  // namespace pads
