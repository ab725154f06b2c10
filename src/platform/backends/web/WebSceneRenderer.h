#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/shared/scene/Look.h"
#include "platform/shared/screen/DrawList.h"
#include "platform/shared/screen/Letterbox.h"

namespace pads {

class Element;
class Scene;

// Replays the screen's draw list into the page's canvases. The main surface is a 2D canvas of
// the page's, shown in tiles on the stage: after a frame that paints it, the tiles it painted
// are shown again, the others kept as they were. Only what changed is drawn:
// the canvas is clipped to the areas to paint, which are filled with the background, and the
// ops that meet any of them are drawn again, each once; a frame where nothing changed makes no
// canvas call at all. Each layer is a small canvas of its own over the stage, drawn when its
// ops change and placed, faded and blended through its style (the compositor's work), so a
// frame where only live opacities change makes no canvas call either.
//
// A shape is one small canvas per image of the list, made again only when its pixels change;
// drawing one is a single image copy at whole pixels with the opacity as its alpha. A fill is
// one rectangle filled on the canvas, with no image. Labels are set by the canvas in the
// shipped DejaVu faces, which also measure them.
// Main thread. A steady frame reuses its lists and allocates nothing of its own.
class WebSceneRenderer final : private DrawTarget {
 public:
  // Brings the canvas and its layers up to date; `view` maps the layout into the canvas's
  // pixels, whose size is `view.areaWidth` by `view.areaHeight`, `pixelsPerCssPixel` of them a
  // CSS pixel. Returns false when nothing changed.
  bool draw(const Scene& scene, Color background, const Letterbox& view, const Element* focused,
            int64_t nowMs, double pixelsPerCssPixel);

 private:
  float measure(std::string_view line, int pixels, bool bold) override;
  void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) override;
  void shapeGone(int id) override;
  void textChanged(int id, std::string_view text) override;
  void replay(const DrawOp& op);

  DrawList list_;
  std::vector<uint8_t> rgba_;  // a shape's pixels on their way to the page
};

}  // namespace pads
