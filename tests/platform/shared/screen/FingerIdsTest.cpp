#include <gtest/gtest.h>

#include "platform/shared/screen/FingerIds.h"

namespace pads {
namespace {

TEST(FingerIds, GivesTheLowestFreeIdAndFreesItOnRelease) {
  FingerIds ids;
  EXPECT_EQ(ids.press(7, 1001), 0);
  EXPECT_EQ(ids.press(7, 1002), 1);
  EXPECT_EQ(ids.press(9, 1001), 2);  // the same finger number on another touch device
  EXPECT_EQ(ids.press(7, 1001), 0);  // already down: keeps its id

  EXPECT_EQ(ids.release(7, 1001), 0);
  EXPECT_EQ(ids.find(7, 1001), std::nullopt);
  EXPECT_EQ(ids.find(9, 1001), 2);
  EXPECT_EQ(ids.press(7, 1003), 0);  // the freed id goes to the next finger
  EXPECT_EQ(ids.release(5, 1), std::nullopt);
}

}  // namespace
}  // namespace pads
