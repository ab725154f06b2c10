#include "platform/web/WebSystemServices.h"

#include <emscripten/emscripten.h>

#include "platform/links/StoreAddress.h"

// The page script (page/looppads-page.js) holds what the browser APIs need.
EM_JS(void, looppads_open_address, (const char* address, int length, int newWindow),
      { LoopPads.openAddress(UTF8ToString(address, length), newWindow != 0); });
EM_JS(int, looppads_on_android, (), { return LoopPads.onAndroid() ? 1 : 0; });
EM_JS(void, looppads_keep_awake, (), { LoopPads.keepAwake(); });
EM_JS(void, looppads_focus_keys, (), { LoopPads.focusKeys(); });
EM_JS(void, looppads_blur_keys, (), { LoopPads.blurKeys(); });

namespace pads {

WebSystemServices::WebSystemServices(std::string storeWebsite)
    : storeWebsite_(std::move(storeWebsite)), onAndroid_(looppads_on_android() != 0) {}

void WebSystemServices::openAddress(std::string_view address, bool newWindow) {
  const std::optional<std::string> web =
      onAndroid_ ? std::nullopt : storeWebAddress(address, storeWebsite_);
  const std::string_view opened = web ? std::string_view(*web) : address;
  looppads_open_address(opened.data(), static_cast<int>(opened.size()), newWindow ? 1 : 0);
}

void WebSystemServices::keepAwake() {
  looppads_keep_awake();
}

void WebSystemServices::showSoftKeyboard(Element&) {
  // The input event's handler is still running, which is what lets the browser raise the keyboard.
  looppads_focus_keys();
}

void WebSystemServices::hideSoftKeyboard() {
  looppads_blur_keys();
}

}  // namespace pads
