#pragma once

#include "shell/Addresses.h"

namespace pads {

class Element;
class Scene;
class SystemServices;

// The share panel: the button sharey opens and closes the box of three share buttons, closeme
// closes it. `bool1` is true while the box is closed. App thread only.
class SharePanel {
 public:
  // Finds the panel's elements (throws MissingElement).
  SharePanel(Scene& scene, SystemServices& system, const Addresses& addresses);

  bool bool1 = true;

  // What the panel does when it is first shown: the box closed, its buttons connected. The
  // panel shows from the start, so start-up runs this.
  void setup();

  void toggleshare();
  void closeshare();
  void sharefacebook();
  void sharetwitter();
  void sharegoogle();

 private:
  void setBoxVisible(bool visible);

  SystemServices& system_;
  const Addresses& addresses_;
  Element& sharey_;
  Element& sharebox_;
  Element& closeme_;
  Element& facebookshare_;
  Element& twittershare_;
  Element& googleshare_;
};

}  // namespace pads
