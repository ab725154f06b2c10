/*
 * Checks how DirtyRegion gathers changed rectangles: it cuts them to the screen, joins those that
 * overlap or lie close, and keeps the rest apart, so that the result covers everything added
 * without overlaps.
 */
#include <gtest/gtest.h>

#include "platform/shared/screen/DirtyRegion.h"

namespace pads {
namespace {

const PixelRect kScreen{0, 0, 1280, 800};

// True only if a single rectangle of the region holds all of r's visible part; one spread over two
// does not count.
bool covers(const DirtyRegion& region, const PixelRect& r) {
  const PixelRect clipped = r.clipped(kScreen);
  if (clipped.empty()) return true;
  for (const PixelRect& d : region.rects()) {
    if (d.clipped(clipped) == clipped) return true;
  }
  return false;
}

TEST(DirtyRegion, KeepsApartWhatIsApartAndMergesWhatMeets) {
  DirtyRegion region;
  const PixelRect added[] = {
      {10, 10, 20, 20},     // alone
      {500, 500, 10, 10},   // alone
      {100, 10, 20, 20},    // near the next one...
      {124, 10, 20, 20},    // ...so these two merge
      {20, 20, 20, 20},     // overlaps the first
      {1270, 790, 50, 50},  // hangs off the screen
      {-50, -50, 10, 10},   // wholly off it
  };
  for (const PixelRect& r : added) region.add(r, kScreen);

  for (const PixelRect& r : added) EXPECT_TRUE(covers(region, r));
  // Seven go in: two pairs merge, the corner one is cut to 10 by 10, and the last adds nothing.
  EXPECT_EQ(region.rects().size(), 4u);
  for (size_t i = 0; i < region.rects().size(); ++i) {
    const PixelRect& a = region.rects()[i];
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 1280 && a.y + a.h <= 800);
    for (size_t j = i + 1; j < region.rects().size(); ++j)
      EXPECT_FALSE(a.intersects(region.rects()[j]));
  }
}

TEST(DirtyRegion, AChainOfMergesEndsInOneRectangle) {
  DirtyRegion region;
  region.add({0, 0, 10, 10}, kScreen);
  region.add({100, 0, 10, 10}, kScreen);
  region.add({0, 100, 10, 10}, kScreen);
  region.add({0, 0, 110, 110}, kScreen);  // reaches all three
  ASSERT_EQ(region.rects().size(), 1u);
  const PixelRect expected{0, 0, 110, 110};
  EXPECT_EQ(region.rects()[0], expected);
}

}  // namespace
}  // namespace pads
