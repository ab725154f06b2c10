/*
 * Each button's press swaps which of the two is visible and then raises the keyboard for the text
 * field or clears the focus.
 */
#include "shell/SoftKeyboard.h"

#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

SoftKeyboard::SoftKeyboard(Scene& scene, SystemServices& system)
    : scene_(scene), system_(system), show_(scene.require("show")), hide_(scene.require("hide")) {}

void SoftKeyboard::createField() {
  Element& tf = scene_.add("tf", ElementKind::Input);
  tf.setSize(0, 0);
  tf.setX(50);
  tf.setY(-150);
  tf.setVisible(false);
  tf.connectTextChanged("onTFChange", [this] { onTFChange(); });
  // Until this is set tf_ is null, and showKeyboard dereferences it, so createField must run
  // before the show button can be pressed.
  tf_ = &tf;
}

void SoftKeyboard::setupButtons() {
  hide_.setVisible(false);
  show_.connect(PointerEvent::MouseDown, "showKeyboard", [this] { showKeyboard(); });
  hide_.connect(PointerEvent::MouseDown, "hideKeyboard", [this] { hideKeyboard(); });
}

void SoftKeyboard::showKeyboard() {
  hide_.setVisible(true);
  show_.setVisible(false);
  system_.raiseSoftKeyboard(*tf_);
}

void SoftKeyboard::hideKeyboard() {
  show_.setVisible(true);
  hide_.setVisible(false);
  system_.clearFocus();
}

void SoftKeyboard::onTFChange() {
  // Emptied on each change, so typed text does not build up in the field.
  tf_->setText("");
}

}  // namespace pads
