/*
 * The box and its close button are shown and hidden as a pair, while bool1 remembers the closed
 * state that toggleshare flips. The three share buttons are connected once in setup and stay
 * connected; opening and closing the box changes no connections.
 */
#include "shell/SharePanel.h"

#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

SharePanel::SharePanel(Scene& scene, SystemServices& system, const Addresses& addresses)
    : system_(system),
      addresses_(addresses),
      sharey_(scene.require("sharey")),
      sharebox_(scene.require("sharebox")),
      closeme_(scene.require("closeme")),
      facebookshare_(scene.require("facebookshare")),
      twittershare_(scene.require("twittershare")),
      googleshare_(scene.require("googleshare")) {}

void SharePanel::setup() {
  setBoxVisible(false);
  bool1 = true;
  closeme_.connect(PointerEvent::Click, "closeshare", [this] { closeshare(); });
  sharey_.connect(PointerEvent::Click, "toggleshare", [this] { toggleshare(); });
  // The share buttons belong to their own panel, shown with the box.
  facebookshare_.connect(PointerEvent::Click, "sharefacebook", [this] { sharefacebook(); });
  twittershare_.connect(PointerEvent::Click, "sharetwitter", [this] { sharetwitter(); });
  googleshare_.connect(PointerEvent::Click, "sharegoogle", [this] { sharegoogle(); });
}

// Leaves bool1 alone, so each caller has to set it to match.
void SharePanel::setBoxVisible(bool visible) {
  sharebox_.setVisible(visible);
  closeme_.setVisible(visible);
}

void SharePanel::toggleshare() {
  // Flipped first, then negated for the visibility: from closed, bool1 goes from true to false and
  // the box is shown.
  bool1 = !bool1;
  setBoxVisible(!bool1);
}

void SharePanel::closeshare() {
  setBoxVisible(false);
  // Set rather than flipped, so closing twice does no harm and the next toggleshare opens the box.
  bool1 = true;
}

void SharePanel::sharefacebook() {
  system_.openAddress(addresses_.facebookShare(), true);
}

void SharePanel::sharetwitter() {
  system_.openAddress(addresses_.twitterShare(), true);
}

void SharePanel::sharegoogle() {
  system_.openAddress(addresses_.googleShare(), true);
}

}  // namespace pads
