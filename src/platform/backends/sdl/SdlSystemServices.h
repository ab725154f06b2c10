#pragma once

#include <optional>
#include <string>

#include "platform/shared/steps/LifeState.h"
#include "platform/shared/screen/Letterbox.h"

namespace pads {

// The system services on an SDL desktop. Addresses open through SDL_OpenURL (no shell). A
// desktop seldom has a store app: where the system has no handler for store-app addresses,
// they open as the same item's page on the store's website instead (asked of the system once,
// at the first store address, which waits a few milliseconds for the answer). The soft
// keyboard is SDL's text input, placed over the focused field so an input method's window
// appears next to it. The platform tells it of the window, of typed text and of background
// changes (see LifeState). App thread.
class SdlSystemServices : public LifeState {
 public:
  // `windowView` maps the layout into window coordinates; it is kept up to date by the owner.
  // `storeWebsite` is the store's website, for store addresses no app opens.
  SdlSystemServices(const Letterbox& windowView, std::string storeWebsite)
      : windowView_(windowView), storeWebsite_(std::move(storeWebsite)) {}

  void openAddress(std::string_view address, bool newWindow) override;
  void keepAwake() override;
  // The clipboard (SDL_SetClipboardText): a desktop has no share sheet.
  Shared shareLink(std::string_view link) override;

  // The window is open: apply what was asked before it was.
  void windowOpened();

 private:
  void showSoftKeyboard(Element& field) override;
  void hideSoftKeyboard() override;

  const Letterbox& windowView_;
  std::string storeWebsite_;
  std::optional<bool> storeAppInstalled_;  // asked at the first store address
  bool keepAwake_ = false;
};

}  // namespace pads
