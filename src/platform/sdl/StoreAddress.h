#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pads {

// The store's web page for a store-app address ("market://details?id=..." and
// "market://search?q=..."), on the store's website `website` (no trailing slash): where no
// store app is installed the same item opens in the browser. Other addresses give nothing.
// Pure; any thread.
std::optional<std::string> storeWebAddress(std::string_view address, std::string_view website);

// Whether the system has a handler for the scheme of store-app addresses. On a Linux desktop it
// asks xdg-mime (no shell); elsewhere the system's opener itself reports an unknown scheme, so
// this says true. Waits for the answer, a few milliseconds. App thread.
bool systemOpensStoreAddresses();

}  // namespace pads
