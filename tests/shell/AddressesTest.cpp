/*
 * Pins down the two text encodings and the addresses built with them. The encoding test runs each
 * value through both encoders, and the address test builds every link from made-up settings and
 * compares it in full, so a change in order, separators or encoding shows up.
 */
#include "shell/Addresses.h"

#include <gtest/gtest.h>

namespace pads {
namespace {

TEST(Encoding, KeepsOnlyUnreservedCharactersAsTheyAre) {
  struct Case {
    const char* value;
    const char* percent;
    const char* form;
  };
  // The two encodings differ only for the space, %20 against a plus sign. A real plus therefore
  // has to become %2B in both. Text is encoded byte by byte, so the two-byte UTF-8 letter gives
  // two escapes.
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b", "a+b"},
      {"&=?#/:+,!%", "%26%3D%3F%23%2F%3A%2B%2C%21%25", "%26%3D%3F%23%2F%3A%2B%2C%21%25"},
      {"\xC3\xA9", "%C3%A9", "%C3%A9"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percentEncode(c.value), c.percent) << c.value;
    EXPECT_EQ(formEncode(c.value), c.form) << c.value;
  }
}

TEST(Addresses, EveryLinkFromItsSettingsWithItsValuesEncoded) {
  const Addresses a(LinkSettings{"com.maker.toy", "com.maker.old", "com.maker.loops",
                                 "Maker & Sons", "https://www.facebook.com/maker",
                                 "https://store.test", "https://fb.test/sharer.php",
                                 "https://tw.test/share", "https://gp.test/share"});
  // The store page's own address, encoded once more because the share links carry it as a query
  // value; a bare & or = in it would split the query.
  const std::string page = "https%3A%2F%2Fstore.test%2Fstore%2Fapps%2Fdetails%3Fid%3Dcom.maker.toy";
  struct Case {
    std::string got, expected;
  };
  // The ampersand and spaces in the publisher name show that settings are encoded when put into a
  // link. The Facebook title uses the form encoding, the Twitter text the percent encoding.
  const Case cases[] = {
      {a.storeWebPage(), "https://store.test/store/apps/details?id=com.maker.toy"},
      {a.ratePage(), "market://details?id=com.maker.toy&reviewId=0"},
      {a.facebookPage(), "https://www.facebook.com/maker"},
      {a.moreAppsPage(), "market://search?q=pub:Maker%20%26%20Sons"},
      {a.promo(), "market://details?id=com.maker.old"},
      {a.promo2(), "market://details?id=com.maker.loops"},
      {a.facebookShare(),
       "https://fb.test/sharer.php?u=" + page + "&t=New+Zumblox+2+for+android%21"},
      {a.twitterShare(), "https://tw.test/share?url=" + page +
                             "&text=New%20Zumblox%202%20in%20the%20play%20store%20-%20Mix%20House"
                             "%20beats%20-%20Get%20it%20now%21&hashtags=Selmidor%2CHouse"},
      {a.googleShare(), "https://gp.test/share?url=" + page},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace pads
