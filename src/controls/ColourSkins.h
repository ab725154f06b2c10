#pragma once

#include <array>

#include "platform/shared/scene/Scene.h"

namespace pads {

// Five colour skins laid over the whole screen, stepped through in a cycle: none, green,
// yellow, purple, black, red, and back to none. At most one shows at a time. App thread only.
class ColourSkins {
 public:
  // Finds the five skins and colorchange (throws MissingElement).
  explicit ColourSkins(Scene& scene);

  // The next step, 1 to 6; 1 means no skin shows.
  int i = 1;

  // Start-up: every skin hidden, the cycle at its start, colorchange connected.
  void setup();
  // One step of the cycle: show the next skin, then hide the one before.
  void changecolor();

 private:
  std::array<Element*, 5> skins_;  // green, yellow, purple, black, red
  Element& colorchange_;
};

}  // namespace pads
