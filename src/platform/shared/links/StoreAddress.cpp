/*
 * Rewrites a store-app address by swapping its scheme and leading part for a web path from a small
 * table, leaving the rest of the text unchanged.
 */
#include "platform/shared/links/StoreAddress.h"

namespace pads {
namespace {

constexpr std::string_view kScheme = "market://";

struct WebPath {
  std::string_view storePath;  // after "market://"
  std::string_view webPath;
};
constexpr WebPath kWebPaths[] = {{"details?", "/store/apps/details?"},
                                 {"search?", "/store/search?"}};

}  // namespace

std::optional<std::string> storeWebAddress(std::string_view address, std::string_view website) {
  if (!address.starts_with(kScheme)) return std::nullopt;
  const std::string_view rest = address.substr(kScheme.size());
  // For example "search?q=drum" becomes the website followed by "/store/search?q=drum".
  for (const WebPath& p : kWebPaths)
    if (rest.starts_with(p.storePath))
      return std::string(website) + std::string(p.webPath) +
             std::string(rest.substr(p.storePath.size()));
  // Also reached by "details" without its "?".
  return std::string(website) + "/store/apps";
}

}  // namespace pads
