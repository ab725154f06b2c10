#include "controls/ColourSkins.h"

namespace pads {

ColourSkins::ColourSkins(Scene& scene)
    : skins_{&scene.require("skingreen"), &scene.require("skinyellow"),
             &scene.require("skinpurple"), &scene.require("skinblack"), &scene.require("skinred")},
      colorchange_(scene.require("colorchange")) {}

void ColourSkins::setup() {
  for (Element* skin : skins_) skin->setVisible(false);
  i = 1;
  colorchange_.connect(PointerEvent::TouchBegin, "changecolor", [this] { changecolor(); });
}

void ColourSkins::changecolor() {
  // Step i shows skin i (if any) and then hides skin i - 1 (if any).
  const size_t step = static_cast<size_t>(i);
  if (step <= skins_.size()) skins_[step - 1]->setVisible(true);
  if (step >= 2) skins_[step - 2]->setVisible(false);
  i = i == 6 ? 1 : i + 1;
}

}  // namespace pads
