#pragma once

#include <functional>
#include <optional>

#include "platform/SystemServices.h"
#include "platform/screen/Letterbox.h"

namespace pads {

// The system services on an SDL desktop. Addresses open through SDL_OpenURL (no shell);
// the keyboard focus is SDL's text input, placed over the field so an input method's window
// appears next to it. The platform tells it of windows, background changes and reads the
// exit request. App thread.
class SdlSystemServices : public SystemServices {
 public:
  // `windowView` maps the layout into window coordinates; it is kept up to date by the owner.
  explicit SdlSystemServices(const Letterbox& windowView) : windowView_(windowView) {}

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
  // The program went to the background (true) or came back (false). Runs the background
  // action once per visit to the background.
  void setInBackground(bool background);
  const Element* focusedField() const { return focused_; }
  std::optional<int> exitCode() const { return exitCode_; }

 private:
  const Letterbox& windowView_;
  std::function<void()> background_;
  bool inBackground_ = false;
  bool keepAwake_ = false;
  const Element* focused_ = nullptr;
  std::optional<int> exitCode_;
};

}  // namespace pads
