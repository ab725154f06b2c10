#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/shared/scene/Scene.h"

namespace pads {

// Builds the scene from a layout file (JSON):
//
//   { "width": 1280, "height": 800, "fingertip": 91, "background": "#0b0d12",
//     "styles": { "<style>": { <look> }, ... },
//     "elements": [ { "name": "happer1", "kind": "button", "parent": "<name>",
//                     "x": 0, "y": 0, "w": 80, "h": 80,
//                     "visible": true, "opacity": 1, "live": false, "input": true,
//                     "buttonMode": false, "touch": { "x": 0, "y": 0, "w": 91, "h": 91 },
//                     "group": "<radio group>", "selected": false, "text": "",
//                     "style": "<style>", "look": { <look, over the style> } }, ... ] }
//
// kind: container, picture, button, radio, text or input. A parent is named before its
// children; positions are relative to the parent. Pictures and text take no pointer input
// unless "input" says so; buttons, radio buttons and inputs do. "live" marks an element whose
// opacity follows the sound frame by frame (Element::liveOpacity). "touch" is where a finger
// takes the element besides its own rectangle, in its parent's coordinates
// (Element::setTouchArea).
// A look: { "shape": "rect"|"round"|"ellipse"|"none", "fill": "#rrggbb[aa]", "fillBottom",
// "stroke", "strokeWidth", "radius", "glow", "glowRadius", "blend": "normal"|"add"|"multiply",
// "text", "textColor", "textSize", "bold", "align": "center"|"left"|"right", "selectedFill" }.
//
// "fingertip" is 44 CSS px in layout units on the smallest screen the layout is drawn for
// (Scene::layoutFingertip), 1 to 16384. Names are unique and not empty. Every number is finite:
// the layout's width and height above 0 and at most 16384, an element's width and height 0 up
// to the layout's, stroke widths, radii, glow radii and text sizes 0 up to the layout's smaller
// side, positions and touch areas -16384 to 16384, opacities 0 to 16384 (above 1 is opaque). So
// that drawing stays a bounded multiple of the window's pixels, a layout holds at most 4096
// elements, and the boxes of its shapes (their glow included) cover at most 32 times its area.
// A parent that does not exist, that comes later or whose chain of parents leads back to the
// element is an error of its own.
//
// Throws AssetError naming the file and what is wrong.
struct Layout {
  std::unique_ptr<Scene> scene;
  Color background;
};
Layout loadLayout(const std::filesystem::path& file);
// The same from text already read; `file` names it in errors.
Layout parseLayout(std::string_view text, const std::filesystem::path& file);

}  // namespace pads
