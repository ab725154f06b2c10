/*
 * Passes the program's system requests to the page's LoopPads object through small EM_JS
 * functions, with text as a pointer and a length. One path runs the other way: pageOpened() has
 * the script call the exported looppads_page_address, which reaches the instance through a
 * file-level pointer.
 */
#include "platform/backends/web/WebSystemServices.h"

#include <emscripten/emscripten.h>

#include "platform/shared/links/StoreAddress.h"

// The page script (page/looppads-page.js) holds what the browser APIs need.
EM_JS(void, looppads_open_address, (const char* address, int length, int newWindow),
      { LoopPads.openAddress(UTF8ToString(address, length), newWindow != 0); });
EM_JS(int, looppads_on_android, (), { return LoopPads.onAndroid() ? 1 : 0; });
EM_JS(void, looppads_keep_awake, (), { LoopPads.keepAwake(); });
EM_JS(void, looppads_focus_keys, (), { LoopPads.focusKeys(); });
EM_JS(void, looppads_blur_keys, (), { LoopPads.blurKeys(); });
EM_JS(int, looppads_share_link, (const char* link, int length),
      { return LoopPads.shareLink(UTF8ToString(link, length)); });
// ccall copies the string to the stack for this call only, so the receiver must not keep the
// pointer.
EM_JS(void, looppads_send_page_address, (),
      { Module.ccall('looppads_page_address', null, ['string'], [LoopPads.pageAddress()]); });

namespace pads {

// Android is asked about once, here, so LoopPads must exist before construction.
WebSystemServices::WebSystemServices(std::string storeWebsite)
    : storeWebsite_(std::move(storeWebsite)), onAndroid_(looppads_on_android() != 0) {}

void WebSystemServices::openAddress(std::string_view address, bool newWindow) {
  const std::optional<std::string> web =
      onAndroid_ ? std::nullopt : storeWebAddress(address, storeWebsite_);
  // May view into `web`, which must outlive the call below; without a value the address goes out
  // unchanged.
  const std::string_view opened = web ? std::string_view(*web) : address;
  looppads_open_address(opened.data(), static_cast<int>(opened.size()), newWindow ? 1 : 0);
}

void WebSystemServices::keepAwake() {
  looppads_keep_awake();
}

SystemServices::Shared WebSystemServices::shareLink(std::string_view link) {
  // Any number but 0 and 1, such as 2 or -1, counts as failed.
  switch (looppads_share_link(link.data(), static_cast<int>(link.size()))) {
    case 0:
      return Shared::Sheet;
    case 1:
      return Shared::Copied;
    default:
      return Shared::Failed;
  }
}

namespace {
WebSystemServices* opened = nullptr;
}  // namespace

void WebSystemServices::pageOpened() {
  // Set first: the script calls back before the next line returns, and a null pointer would drop
  // the address.
  opened = this;
  looppads_send_page_address();
}

}  // namespace pads

// Called by the page script, within pageOpened(), with the page's address.
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_page_address(const char* address) {
  // false marks the text as the page's address, not pasted.
  if (pads::opened) pads::opened->linkText(address, false);
}

namespace pads {

void WebSystemServices::showSoftKeyboard(Element&) {
  // The input event's handler is still running, which is what lets the browser raise the keyboard.
  looppads_focus_keys();
}

void WebSystemServices::hideSoftKeyboard() {
  looppads_blur_keys();
}

}  // namespace pads
