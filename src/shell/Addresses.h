#pragma once

#include <string>
#include <string_view>

namespace pads {

// The values the app's links are made of; build-time settings in the program.
struct LinkSettings {
  std::string playAppId;     // the app's own store identifier
  std::string promoAppId;    // the app's earlier edition (promoter)
  std::string promo2AppId;   // the maker's sibling app (promoter2)
  std::string publisher;     // the maker's publisher name in the store
  std::string facebookPage;  // the maker's Facebook page
  std::string storeWebsite;  // the store's website, without a trailing slash
  std::string facebookShare, twitterShare, googleShare;  // the share endpoints

  // The settings this program was built with.
  static LinkSettings fromBuild();
};

// A query value percent-encoded: every byte but the unreserved ones (letters, digits, "-._~")
// as %XX, so that a space or a reserved character cannot change the address's meaning.
std::string percentEncode(std::string_view value);
// A value form-encoded (application/x-www-form-urlencoded): as percentEncode, but a space
// becomes '+'.
std::string formEncode(std::string_view value);

// Every address the app opens. Values from the settings are encoded wherever they go into a
// query; the fixed texts stay as they are. Pure; any thread.
class Addresses {
 public:
  static constexpr std::string_view PLAY_STORE_BASE_URI = "market://details?id=";
  static constexpr std::string_view PLAY_REVIEW = "&reviewId=0";

  explicit Addresses(LinkSettings settings) : s_(std::move(settings)) {}

  // The store item of an app: "market://details?id=" and its identifier.
  std::string storeItem(std::string_view appId) const;
  // The app's page on the store's website: <website>/store/apps/details?id=<app>.
  std::string storeWebPage() const;

  std::string ratePage() const;       // the app's own store item with "&reviewId=0"
  std::string facebookPage() const;   // the maker's page as set
  std::string moreAppsPage() const;   // "market://search?q=pub:" and the publisher
  std::string promo() const;          // the earlier edition's store item
  std::string promo2() const;         // the sibling app's store item
  std::string facebookShare() const;  // endpoint?u=<store web page>&t=<text>, form-encoded
  std::string twitterShare() const;   // endpoint?url=...&text=...&hashtags=..., encoded
  std::string googleShare() const;    // endpoint?url=<store web page>, encoded

 private:
  LinkSettings s_;
};

}  // namespace pads
