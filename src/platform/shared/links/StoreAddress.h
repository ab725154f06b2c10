#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pads {

// The store's web page for a store-app address ("market://details?id=..." and
// "market://search?q=..."), on the store's website `website` (no trailing slash): where no
// store app is installed the same item opens in the browser. Any other store-app address gives
// the store's front page; an address of another scheme gives nothing.
// Pure; any thread.
std::optional<std::string> storeWebAddress(std::string_view address, std::string_view website);

}  // namespace pads
