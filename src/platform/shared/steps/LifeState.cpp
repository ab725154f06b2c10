/*
 * Keeps the focused field and the background flag, updating each before the backend's hook or the
 * stored action runs, so code called from there finds the new state.
 */
#include "platform/shared/steps/LifeState.h"

#include "platform/shared/scene/Element.h"

namespace pads {

void LifeState::raiseSoftKeyboard(Element& field) {
  focused_ = &field;
  showSoftKeyboard(field);
}

void LifeState::clearFocus() {
  focused_ = nullptr;
  hideSoftKeyboard();
}

void LifeState::textTyped(std::string_view text) {
  if (focused_) focused_->typeText(text);
}

void LifeState::setInBackground(bool background) {
  const bool entering = background && !inBackground_;
  inBackground_ = background;
  if (entering && background_) background_();
}

}  // namespace pads
