#include <gtest/gtest.h>

#include <cmath>

#include "platform/shared/screen/Letterbox.h"

namespace pads {
namespace {

TEST(Letterbox, FitsTheLayoutCentredBetweenBars) {
  struct Case {
    double areaWidth, areaHeight;
    double scale, x, y;
  };
  const Case cases[] = {
      {1280, 800, 1, 0, 0},     // the layout's own size
      {1920, 800, 1, 320, 0},   // wider: bars left and right
      {1280, 1000, 1, 0, 100},  // taller: bars above and below
      {640, 600, 0.5, 0, 100},  // smaller
      {2560, 1600, 2, 0, 0},    // a high-density screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << "x" << c.areaHeight);
    const Letterbox box = Letterbox::fit(1280, 800, c.areaWidth, c.areaHeight);
    EXPECT_DOUBLE_EQ(box.scale, c.scale);
    EXPECT_DOUBLE_EQ(box.x, c.x);
    EXPECT_DOUBLE_EQ(box.y, c.y);
  }
}

TEST(Letterbox, KeepsClearOfTheInsetsCentredInWhatIsLeft) {
  // A phone held across with its notch on the left and its home indicator below.
  const Letterbox box = Letterbox::fit(1600, 800, 1800, 800, {.left = 100, .bottom = 40});
  EXPECT_DOUBLE_EQ(box.scale, 0.95);  // 760 of height left
  EXPECT_DOUBLE_EQ(box.x, 100 + (1700 - 1520) / 2.0);
  EXPECT_DOUBLE_EQ(box.y, 0);
  EXPECT_DOUBLE_EQ(box.areaWidth, 1800);  // the area itself stays whole
  // Insets that leave room to spare on the side still centre the layout in the whole room.
  const Letterbox wide = Letterbox::fit(1280, 800, 2000, 800, {.left = 50, .right = 10});
  EXPECT_DOUBLE_EQ(wide.x, 50 + (1940 - 1280) / 2.0);
}

TEST(Letterbox, ShowsAtOwnSizeOnAScreenAsLargeEitherWay) {
  EXPECT_TRUE(showsAtOwnSize(1520, 800, 1920, 1080));
  EXPECT_TRUE(showsAtOwnSize(1520, 800, 1080, 1920));  // held upright
  EXPECT_FALSE(showsAtOwnSize(1520, 800, 1366, 768));
  EXPECT_FALSE(showsAtOwnSize(1520, 800, 915, 412));
}

TEST(Letterbox, MapsPointsBothWays) {
  const Letterbox box = Letterbox::fit(1280, 800, 1920, 1000);  // scale 1.25, bars of 160
  const Point inArea = box.toArea({11.1, 400});
  EXPECT_DOUBLE_EQ(inArea.x, 160 + 11.1 * 1.25);
  EXPECT_DOUBLE_EQ(inArea.y, 500);
  const Point back = box.toLayout(inArea);
  EXPECT_NEAR(back.x, 11.1, 1e-9);
  EXPECT_NEAR(back.y, 400, 1e-9);
  // A point on a bar falls outside the layout, where nothing is hit.
  EXPECT_LT(box.toLayout({100, 500}).x, 0);
}

TEST(Letterbox, ShrunkToNothingStillMaps) {
  const Letterbox box = Letterbox::fit(1280, 800, 0, 0);
  const Point p = box.toLayout({0, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(WindowSize, OpensAtTheLayoutSizeOrScaledDownToFit) {
  struct Case {
    WindowSize usable, expected;
  };
  const Case cases[] = {
      {{1920, 1040}, {1280, 800}},
      {{1280, 800}, {1280, 800}},
      {{1366, 728}, {1164, 728}},   // a laptop under its panel: height decides
      {{1000, 2000}, {1000, 625}},  // a portrait screen: width decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
    const WindowSize size = fitWindowSize(1280, 800, c.usable);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

}  // namespace
}  // namespace pads
