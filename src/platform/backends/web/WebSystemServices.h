#pragma once

#include <string>

#include "platform/shared/steps/LifeState.h"

namespace pads {

// The system services in a browser page. Addresses open with window.open, in a new browsing
// context where asked; store-app addresses ("market://") stay as they are on Android, whose
// browser hands them to the store app, and open as the same item's page on the store's website
// elsewhere. Keep-awake holds a Screen Wake Lock where the browser has one (taken again
// whenever the page is shown again). The soft keyboard is the one of a real, invisible text
// input of the page, which takes the focus. The platform tells it of typed text and of the
// page being hidden (see LifeState). Main thread.
class WebSystemServices : public LifeState {
 public:
  // `storeWebsite` is the store's website (no trailing slash).
  explicit WebSystemServices(std::string storeWebsite);

  void openAddress(std::string_view address, bool newWindow) override;
  void keepAwake() override;
  Shared shareLink(std::string_view link) override;
  // The page has started: the address it was opened at goes to the link text action.
  void pageOpened();

 private:
  void showSoftKeyboard(Element& field) override;
  void hideSoftKeyboard() override;

  std::string storeWebsite_;
  bool onAndroid_;
};

}  // namespace pads
