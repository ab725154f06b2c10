#include "platform/web/WebSystemServices.h"

#include <emscripten/emscripten.h>

// The page script (page/looppads-page.js) holds what the browser APIs need.
EM_JS(void, looppads_open_address, (const char* address, int length, int newWindow),
      { LoopPads.openAddress(UTF8ToString(address, length), newWindow != 0); });
EM_JS(void, looppads_keep_awake, (), { LoopPads.keepAwake(); });
EM_JS(void, looppads_focus_keys, (), { LoopPads.focusKeys(); });
EM_JS(void, looppads_blur_keys, (), { LoopPads.blurKeys(); });

namespace pads {

void WebSystemServices::openAddress(std::string_view address, bool newWindow) {
  looppads_open_address(address.data(), static_cast<int>(address.size()), newWindow ? 1 : 0);
}

void WebSystemServices::keepAwake() {
  looppads_keep_awake();
}

void WebSystemServices::raiseSoftKeyboard(Element&) {
  // The input event's handler is still running, which is what lets the browser raise the keyboard.
  looppads_focus_keys();
}

void WebSystemServices::clearFocus() {
  looppads_blur_keys();
}

void WebSystemServices::setInBackground(bool background) {
  const bool entering = background && !inBackground_;
  inBackground_ = background;
  if (entering && background_) background_();
}

}  // namespace pads
