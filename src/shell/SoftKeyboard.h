#pragma once

namespace pads {

class Element;
class Scene;
class SystemServices;

// Two buttons raise and dismiss the soft keyboard through the hidden text field `tf`, so the
// pads can be played from it: what is typed reaches the app as key events, and the field
// itself never keeps it. Exactly one of show and hide is visible. App thread only.
class SoftKeyboard {
 public:
  // Finds show and hide (throws MissingElement).
  SoftKeyboard(Scene& scene, SystemServices& system);

  // Start-up: creates `tf` (0 by 0 at 50, -150, hidden) with its text change to onTFChange.
  void createField();
  // Start-up: hide hidden; show and hide connected.
  void setupButtons();

  void showKeyboard();
  void hideKeyboard();
  void onTFChange();

 private:
  Scene& scene_;
  SystemServices& system_;
  Element& show_;
  Element& hide_;
  Element* tf_ = nullptr;
};

}  // namespace pads
