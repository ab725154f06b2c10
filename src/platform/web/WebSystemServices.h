#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/SystemServices.h"

namespace pads {

// The system services in a browser page. Addresses open with window.open, in a new browsing
// context where asked; store-app addresses ("market://") stay as they are on Android, whose
// browser hands them to the store app, and open as the same item's page on the store's website
// elsewhere. Keep-awake holds a Screen Wake Lock where the browser has one (taken again
// whenever the page is shown again). The soft keyboard is the one of a real, invisible text
// input of the page, which takes the focus; what is typed into it goes to the focused field.
// The platform tells it of typed text and of the page being hidden, and reads the exit
// request. Main thread.
class WebSystemServices : public SystemServices {
 public:
  // `storeWebsite` is the store's website (no trailing slash).
  explicit WebSystemServices(std::string storeWebsite);

  void openAddress(std::string_view address, bool newWindow) override;
  void keepAwake() override;
  void raiseSoftKeyboard(Element& field) override;
  void clearFocus() override;
  void onBackground(std::function<void()> action) override { background_ = std::move(action); }
  void exit(int code) override {
    if (!exitCode_) exitCode_ = code;
  }

  // ---- The platform's side ----

  // Text typed into the invisible input: it goes to the focused field, if any.
  void textTyped(std::string_view text);
  // The page was hidden (true) or shown again (false). Runs the background action once per
  // visit to the background.
  void setInBackground(bool background);
  std::optional<int> exitCode() const { return exitCode_; }
  // The field the soft keyboard types into, if any: it shows a caret.
  const Element* focusedField() const { return focused_; }

 private:
  std::string storeWebsite_;
  bool onAndroid_;
  Element* focused_ = nullptr;
  std::function<void()> background_;
  bool inBackground_ = false;
  std::optional<int> exitCode_;
};

}  // namespace pads
