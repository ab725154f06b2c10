/*
 * Checks the translation of store app addresses into web pages under a given base address; other
 * addresses yield no result.
 */
#include "platform/shared/links/StoreAddress.h"

#include <gtest/gtest.h>

namespace pads {
namespace {

TEST(StoreAddress, StoreAppAddressesBecomeTheStoresWebPages) {
  struct Case {
    const char* address;
    std::optional<std::string> web;
  };
  // The query is carried over unchanged, an unknown market page falls back to the apps page, and
  // "marketing" shows that the whole scheme must match.
  const Case cases[] = {
      {"market://details?id=com.maker.toy&reviewId=0",
       "https://store.test/store/apps/details?id=com.maker.toy&reviewId=0"},
      {"market://search?q=pub:Maker%20Sons", "https://store.test/store/search?q=pub:Maker%20Sons"},
      {"market://other", "https://store.test/store/apps"},
      {"https://www.facebook.com/maker", std::nullopt},
      {"marketing://details?id=x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(storeWebAddress(c.address, "https://store.test"), c.web);
}

}  // namespace
}  // namespace pads
