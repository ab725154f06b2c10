/*
 * Builds the store, promotion and sharing addresses from the link settings. Ids and texts are
 * encoded as they are put in, while base addresses from the settings are used as they stand. The
 * share addresses carry the store's web page as a parameter, so that address is encoded whole.
 */
#include "shell/Addresses.h"

#include "BuildSettings.h"

namespace pads {
namespace {

constexpr std::string_view kFacebookShareText = "New Zumblox 2 for android!";
constexpr std::string_view kTwitterShareText =
    "New Zumblox 2 in the play store - Mix House beats - Get it now!";
constexpr std::string_view kTwitterHashtags = "Selmidor,House";

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Works byte by byte, so a UTF-8 letter becomes several escapes: the bytes C3 A9 give %C3%A9. A
// space gives + or %20. No byte grows past three characters, which is what the reserve counts on.
std::string encode(std::string_view value, bool spaceAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (const char ch : value) {
    // char may be signed; unconverted, a byte above 127 could shift to a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else if (c == ' ' && spaceAsPlus) {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// Matched by position: the order has to follow that of LinkSettings.
LinkSettings LinkSettings::fromBuild() {
  return LinkSettings{settings::kPlayAppId,     settings::kPromoAppId,   settings::kPromo2AppId,
                      settings::kPublisher,     settings::kFacebookPage, settings::kStoreWebsite,
                      settings::kFacebookShare, settings::kTwitterShare, settings::kGoogleShare};
}

std::string percentEncode(std::string_view value) {
  return encode(value, false);
}

std::string formEncode(std::string_view value) {
  return encode(value, true);
}

std::string Addresses::storeItem(std::string_view appId) const {
  return std::string(PLAY_STORE_BASE_URI) + percentEncode(appId);
}

// The path brings its own slash, so the website setting must not end in one.
std::string Addresses::storeWebPage() const {
  return s_.storeWebsite + "/store/apps/details?id=" + percentEncode(s_.playAppId);
}

std::string Addresses::ratePage() const {
  return storeItem(s_.playAppId) + std::string(PLAY_REVIEW);
}

std::string Addresses::facebookPage() const {
  return s_.facebookPage;
}

std::string Addresses::moreAppsPage() const {
  return "market://search?q=pub:" + percentEncode(s_.publisher);
}

std::string Addresses::promo() const {
  return storeItem(s_.promoAppId);
}

std::string Addresses::promo2() const {
  return storeItem(s_.promo2AppId);
}

// The page's own ? and = become %3F and %3D here, so they can't be read as part of the outer
// query.
std::string Addresses::facebookShare() const {
  return s_.facebookShare + "?u=" + formEncode(storeWebPage()) +
         "&t=" + formEncode(kFacebookShareText);
}

std::string Addresses::twitterShare() const {
  return s_.twitterShare + "?url=" + percentEncode(storeWebPage()) +
         "&text=" + percentEncode(kTwitterShareText) +
         "&hashtags=" + percentEncode(kTwitterHashtags);
}

std::string Addresses::googleShare() const {
  return s_.googleShare + "?url=" + percentEncode(storeWebPage());
}

}  // namespace pads
