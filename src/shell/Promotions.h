#pragma once

#include "shell/Addresses.h"

namespace pads {

class Element;
class Scene;
class SystemServices;

// The two promotion buttons: promoter (in promopanel) opens the store page of the app's
// earlier edition, promoter2 that of the maker's sibling app, each in a new window.
// App thread only.
class Promotions {
 public:
  // Finds promoter and promoter2 (throws MissingElement).
  Promotions(Scene& scene, SystemServices& system, const Addresses& addresses);

  // Start-up: promoter2's click to openpromo2.
  void connectPromoter2();
  // What promopanel does when it is first shown: promoter's click to openpromo. A hidden panel
  // takes no clicks, so start-up connects it at once.
  void setupPromoPanel();

  void openpromo();
  void openpromo2();

 private:
  SystemServices& system_;
  const Addresses& addresses_;
  Element& promoter_;
  Element& promoter2_;
};

}  // namespace pads
