#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/ports/SystemServices.h"

namespace pads {

// The half of the system services that is the same on every backend: the program's life state.
//
// - Focus: raiseSoftKeyboard() gives a text field the keyboard focus and clearFocus() takes it
//   away; text the system types goes to the focused field.
// - Background: the backend says when the program goes to the background and comes back; the
//   background action runs once per visit to the background.
// - Exit: the first exit code asked for is kept; from then on the program is ending.
//
// What the system itself shows for the focus is the backend's (showSoftKeyboard(),
// hideSoftKeyboard()), with addresses and keeping awake. App thread.
class LifeState : public SystemServices {
 public:
  void raiseSoftKeyboard(Element& field) final;
  void clearFocus() final;
  void onBackground(std::function<void()> action) final { background_ = std::move(action); }
  void exit(int code) final {
    if (!exitCode_) exitCode_ = code;
  }
  void onLinkText(std::function<bool(std::string_view, bool)> action) final {
    linkText_ = std::move(action);
  }

  // ---- The platform's side ----

  // Text typed (UTF-8) into the focused field, if any.
  void textTyped(std::string_view text);
  // The program went to the background (true) or came back (false).
  void setInBackground(bool background);
  // The user brought text that may hold a jam link (onLinkText()). Returns whether it did.
  bool linkText(std::string_view text, bool pasted) { return linkText_ && linkText_(text, pasted); }
  const Element* focusedField() const { return focused_; }
  std::optional<int> exitCode() const { return exitCode_; }
  bool ending() const { return exitCode_.has_value(); }

 protected:
  // The system's keyboard for `field`, which has just taken the focus.
  virtual void showSoftKeyboard(Element& field) = 0;
  // No field has the focus any more.
  virtual void hideSoftKeyboard() = 0;

 private:
  Element* focused_ = nullptr;
  std::function<void()> background_;
  std::function<bool(std::string_view, bool)> linkText_;
  bool inBackground_ = false;
  std::optional<int> exitCode_;
};

}  // namespace pads
