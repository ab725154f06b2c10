#pragma once

#include <functional>
#include <optional>

#include "platform/SystemServices.h"

namespace pads {

// The system services in a browser page. Addresses open with window.open, in a new browsing
// context where asked; "market://" addresses stay as they are on Android, whose browser hands
// them to the store app, and go to the store's web page elsewhere. Keep-awake holds a Screen
// Wake Lock where the browser has one (taken again whenever the page is shown again). The soft
// keyboard is the one of a real, invisible text input of the page that takes the focus. The
// platform tells it when the page is hidden and reads the exit request. Main thread.
class WebSystemServices : public SystemServices {
 public:
  void openAddress(std::string_view address, bool newWindow) override;
  void keepAwake() override;
  void raiseSoftKeyboard(Element& field) override;
  void clearFocus() override;
  void onBackground(std::function<void()> action) override { background_ = std::move(action); }
  void exit(int code) override {
    if (!exitCode_) exitCode_ = code;
  }

  // ---- The platform's side ----

  // The page was hidden (true) or shown again (false). Runs the background action once per
  // visit to the background.
  void setInBackground(bool background);
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  std::function<void()> background_;
  bool inBackground_ = false;
  std::optional<int> exitCode_;
};

}  // namespace pads
