#include "platform/backends/sdl/SdlSystemServices.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/shared/links/StoreAddress.h"
#include "platform/shared/scene/Element.h"
#include "platform/backends/sdl/StoreApp.h"

namespace pads {

namespace {

bool open(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  std::fprintf(stderr, "looppads: cannot open %s: %s\n", address.c_str(), SDL_GetError());
  return false;
}

}  // namespace

void SdlSystemServices::openAddress(std::string_view address, bool) {
  // Whether a new window opens is the browser's choice on a desktop.
  const std::optional<std::string> web = storeWebAddress(address, storeWebsite_);
  if (web) {
    if (!storeAppInstalled_) storeAppInstalled_ = systemOpensStoreAddresses();
    if (!*storeAppInstalled_) {
      open(*web);
      return;
    }
  }
  // Where the system's opener reports an unknown scheme itself, the web page is the fallback.
  if (!open(std::string(address)) && web) open(*web);
}

void SdlSystemServices::keepAwake() {
  keepAwake_ = true;
  SDL_DisableScreenSaver();
}

SystemServices::Shared SdlSystemServices::shareLink(std::string_view link) {
  return SDL_SetClipboardText(std::string(link).c_str()) == 0 ? Shared::Copied : Shared::Failed;
}

void SdlSystemServices::showSoftKeyboard(Element& field) {
  const Rect r = field.screenRect();
  const Point topLeft = windowView_.toArea({r.x, r.y});
  const Point bottomRight = windowView_.toArea({r.x + r.w, r.y + r.h});
  SDL_Rect area{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                static_cast<int>(std::ceil(bottomRight.x - topLeft.x)),
                static_cast<int>(std::ceil(bottomRight.y - topLeft.y))};
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

void SdlSystemServices::hideSoftKeyboard() {
  SDL_StopTextInput();
}

void SdlSystemServices::windowOpened() {
  if (keepAwake_) SDL_DisableScreenSaver();
  // SDL starts text input with the video; the program only wants it while a field has focus.
  if (!focusedField()) SDL_StopTextInput();
}

}  // namespace pads
