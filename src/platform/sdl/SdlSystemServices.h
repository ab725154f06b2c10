#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/SystemServices.h"
#include "platform/sdl/Letterbox.h"

namespace pads {

// The system services on an SDL desktop. Addresses open through SDL_OpenURL (no shell). A
// desktop seldom has a store app: where the system has no handler for store-app addresses,
// they open as the same item's page on the store's website instead (asked of the system once,
// at the first store address, which waits a few milliseconds for the answer). The keyboard
// focus is SDL's text input, placed over the field so an input method's window appears next
// to it; the text typed goes to the focused field. The platform tells it of windows, typed
// text and background changes, and reads the exit request. App thread.
class SdlSystemServices : public SystemServices {
 public:
  // `windowView` maps the layout into window coordinates; it is kept up to date by the owner.
  // `storeWebsite` is the store's website, for store addresses no app opens.
  SdlSystemServices(const Letterbox& windowView, std::string storeWebsite)
      : windowView_(windowView), storeWebsite_(std::move(storeWebsite)) {}

  void openAddress(std::string_view address, bool newWindow) override;
  void keepAwake() override;
  void raiseSoftKeyboard(Element& field) override;
  void clearFocus() override;
  void onBackground(std::function<void()> action) override { background_ = std::move(action); }
  void exit(int code) override {
    if (!exitCode_) exitCode_ = code;
  }

  // ---- The platform's side ----

  // The window is open: apply what was asked before it was.
  void windowOpened();
  // Text typed (SDL's text input, UTF-8) into the focused field, if any.
  void textTyped(const char* text);
  // The program went to the background (true) or came back (false). Runs the background
  // action once per visit to the background.
  void setInBackground(bool background);
  const Element* focusedField() const { return focused_; }
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  const Letterbox& windowView_;
  std::string storeWebsite_;
  std::optional<bool> storeAppInstalled_;  // asked at the first store address
  std::function<void()> background_;
  bool inBackground_ = false;
  bool keepAwake_ = false;
  Element* focused_ = nullptr;
  std::optional<int> exitCode_;
};

}  // namespace pads
