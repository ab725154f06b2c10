#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/scene/Scene.h"

namespace pads {

// Builds the scene from a layout file (JSON):
//
//   { "width": 1280, "height": 800, "background": "#0b0d12",
//     "styles": { "<style>": { <look> }, ... },
//     "elements": [ { "name": "happer1", "kind": "button", "parent": "<name>",
//                     "x": 0, "y": 0, "w": 80, "h": 80,
//                     "visible": true, "opacity": 1, "input": true, "buttonMode": false,
//                     "group": "<radio group>", "selected": false, "text": "",
//                     "style": "<style>", "look": { <look, over the style> } }, ... ] }
//
// kind: container, picture, button, radio, text or input. A parent is named before its
// children; positions are relative to the parent. Pictures and text take no pointer input
// unless "input" says so; buttons, radio buttons and inputs do.
// A look: { "shape": "rect"|"round"|"ellipse"|"none", "fill": "#rrggbb[aa]", "fillBottom",
// "stroke", "strokeWidth", "radius", "glow", "glowRadius", "blend": "normal"|"add"|"multiply",
// "text", "textColor", "textSize", "bold", "align": "center"|"left"|"right", "selectedFill" }.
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
