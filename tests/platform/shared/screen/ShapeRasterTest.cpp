/*
 * Draws small shapes into memory and checks single pixels for coverage, colour and blending. A
 * test builds a Look, mostly through shape(), and hands it to Drawn, whose constructor turns it
 * into params, rasterizes them at scale 1 and keeps image and pixels for reading back. The last
 * test compares params alone and draws nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/shared/screen/ShapeRaster.h"

namespace pads {
namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite{255, 255, 255, 255};

// A shape drawn at the origin at scale 1, read back by pixel relative to the pixel holding the
// box's top-left corner.
struct Drawn {
  ShapeImage image;
  std::vector<uint32_t> pixels;

  Drawn(const Look& look, float x, float y, float width, float height, double opacity = 1) {
    image = rasterizeShape(
        shapeParams(look, look.fill, look.fillBottom, x, y, width, height, 1, opacity), pixels);
  }
  // Coordinates count from the box's corner pixel, so a stroke or glow that spills over is read at
  // negative ones. Beyond the image the answer is 0, fully transparent, which lets a test probe
  // anywhere.
  uint32_t at(int x, int y) const {
    const int i = x - image.left, j = y - image.top;
    if (i < 0 || j < 0 || i >= image.width || j >= image.height) return 0;
    return pixels[static_cast<size_t>(j * image.width + i)];
  }
  // Pixels are 0xAARRGGBB: alpha in the top byte, blue in the lowest.
  int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
  int red(int x, int y) const { return static_cast<int>(at(x, y) >> 16 & 0xff); }
  int blue(int x, int y) const { return static_cast<int>(at(x, y) & 0xff); }
};

Look shape(Look::Shape kind, Color fill) {
  Look look;
  look.shape = kind;
  look.fill = fill;
  return look;
}

TEST(ShapeRaster, FillsByCoverageWhereverTheEdgeFalls) {
  const Drawn whole(shape(Look::Shape::Rect, kRed), 0, 0, 10, 10);
  EXPECT_EQ(whole.at(5, 5), 0xffff0000u);
  EXPECT_EQ(whole.alpha(0, 0), 255);
  EXPECT_EQ(whole.alpha(9, 9), 255);
  EXPECT_EQ(whole.alpha(-1, 5), 0);
  EXPECT_EQ(whole.alpha(10, 5), 0);

  // Starting half a pixel in, the first column and row are half covered, the corner a quarter.
  const Drawn half(shape(Look::Shape::Rect, kRed), 0.5f, 0.5f, 10, 10);
  // The box spans 0.5 to 10.5, so columns 0 and 10 are each half covered: 255 / 2 is about 128,
  // and a quarter is about 64.
  EXPECT_NEAR(half.alpha(0, 5), 128, 1);
  EXPECT_NEAR(half.alpha(0, 0), 64, 1);
  EXPECT_NEAR(half.alpha(10, 5), 128, 1);
  EXPECT_EQ(half.red(0, 5), 255);  // straight alpha: the colour stays whole
}

TEST(ShapeRaster, CornersFollowTheShape) {
  Look round = shape(Look::Shape::RoundRect, kRed);
  round.radius = 6;
  const Drawn rounded(round, 0, 0, 20, 20);
  const Drawn square(shape(Look::Shape::Rect, kRed), 0, 0, 20, 20);
  const Drawn ellipse(shape(Look::Shape::Ellipse, kRed), 0, 0, 20, 10);
  EXPECT_LT(rounded.alpha(0, 0), 10);
  EXPECT_EQ(rounded.alpha(10, 0), 255);
  EXPECT_EQ(rounded.alpha(10, 10), 255);
  EXPECT_EQ(square.alpha(0, 0), 255);
  EXPECT_EQ(ellipse.alpha(10, 5), 255);
  // The centre is (10, 5) with radii 10 and 5. Pixel (1, 1) has its middle at (1.5, 1.5), and
  // 0.85² + 0.7² = 1.21 is more than 1, so it lies outside.
  EXPECT_EQ(ellipse.alpha(1, 1), 0);
  EXPECT_EQ(ellipse.alpha(18, 8), 0);
  EXPECT_GT(ellipse.alpha(0, 5), 0);  // the ends of the long axis touch the box
}

TEST(ShapeRaster, GradientRunsFromTopToBottom) {
  Look look = shape(Look::Shape::Rect, kRed);
  look.fillBottom = kBlue;
  const Drawn drawn(look, 0, 0, 4, 100);
  EXPECT_GT(drawn.red(2, 0), 250);
  EXPECT_GT(drawn.blue(2, 99), 250);
  // The middle of row 49 is at 49.5 of 100, so red is about 129 and blue about 126.
  EXPECT_NEAR(drawn.red(2, 49), 128, 3);
  EXPECT_NEAR(drawn.blue(2, 49), 128, 3);
}

TEST(ShapeRaster, StrokeIsCentredOnTheOutlineEvenWhenThinnerThanAPixel) {
  struct Case {
    float width;
    int alphaEachSide;
  };
  // Half the width falls on each side of the edge: width 1 covers half a pixel there (128), 0.5 a
  // quarter (64), and 2 a whole one (255).
  for (const Case c : {Case{1, 128}, Case{0.5f, 64}, Case{2, 255}}) {
    SCOPED_TRACE(c.width);
    Look look = shape(Look::Shape::Rect, Color{});
    look.stroke = kWhite;
    look.strokeWidth = c.width;
    const Drawn drawn(look, 0, 0, 20, 20);
    EXPECT_NEAR(drawn.alpha(-1, 10), c.alphaEachSide, 1);
    EXPECT_NEAR(drawn.alpha(0, 10), c.alphaEachSide, 1);
    EXPECT_EQ(drawn.alpha(10, 10), 0);  // no fill
  }
}

TEST(ShapeRaster, GlowFadesToNothingAtItsReach) {
  Look look = shape(Look::Shape::Rect, kRed);
  look.glow = kBlue;
  look.glowRadius = 8;
  const Drawn drawn(look, 0, 0, 10, 10);
  // These pixel middles lie 0.5, 3.5 and 6.5 outside the edge, within the radius of 8; column -9
  // is at 8.5, past it.
  const int near = drawn.alpha(-1, 5), mid = drawn.alpha(-4, 5), far = drawn.alpha(-7, 5);
  EXPECT_GT(near, mid);
  EXPECT_GT(mid, far);
  EXPECT_GT(far, 0);
  EXPECT_EQ(drawn.alpha(-9, 5), 0);
  EXPECT_EQ(drawn.blue(-4, 5), 255);
  EXPECT_EQ(drawn.at(5, 5), 0xffff0000u);  // under the fill

  // A ring without fill glows on both sides of its stroke.
  Look ring = shape(Look::Shape::Rect, Color{});
  ring.stroke = kWhite;
  ring.strokeWidth = 2;
  ring.glow = kBlue;
  ring.glowRadius = 8;
  const Drawn lit(ring, 0, 0, 40, 40);
  // Pixel 4 is 4.5 inside the outline, clear of the stroke's inner half but within the glow; pixel
  // 20 is over 19 from every edge.
  EXPECT_GT(lit.alpha(4, 20), 0);
  EXPECT_EQ(lit.alpha(20, 20), 0);
}

TEST(ShapeRaster, MultiplyMixesTowardsWhiteByAlphaAndOpacity) {
  Look look = shape(Look::Shape::Rect, Color{0, 0, 0, 255});
  look.blend = Look::Blend::Multiply;
  const Drawn full(look, 0, 0, 10, 10);
  EXPECT_EQ(full.at(5, 5), 0xff000000u);
  // at() gives 0 outside the image, so opaque white here also shows that a multiplied image
  // reaches past its box.
  EXPECT_EQ(full.at(-1, 5), 0xffffffffu);  // around the shape nothing changes
  const Drawn faded(look, 0, 0, 10, 10, 0.5);
  // Black at half opacity is halfway to white, 255 / 2; the fading goes into the colour while
  // alpha stays full.
  EXPECT_NEAR(faded.red(5, 5), 128, 1);
  EXPECT_EQ(faded.alpha(5, 5), 255);
}

TEST(ShapeRaster, ParamsKeepPositionsToAnEighthOfAPixel) {
  const Look look = shape(Look::Shape::Rect, kRed);
  auto at = [&](float x, double opacity) {
    return shapeParams(look, look.fill, look.fillBottom, x, 0, 10, 10, 1, opacity);
  };
  // In eighths, .1 is 0.8 and .11 is 0.88, both rounding to 1, while .5 is 4. Without rounding,
  // float error alone could set 11.1 and 12.1 apart.
  EXPECT_EQ(at(11.1f, 1), at(12.1f, 1));  // the same fraction of a pixel
  EXPECT_EQ(at(11.1f, 1), at(11.11f, 1));
  EXPECT_FALSE(at(11.1f, 1) == at(11.5f, 1));
  EXPECT_EQ(at(11.99f, 1).offsetX, 0);      // rounds up to the next whole pixel
  EXPECT_EQ(at(11.1f, 1), at(11.1f, 0.3));  // opacity is applied when drawing...

  Look multiplied = look;
  multiplied.blend = Look::Blend::Multiply;
  EXPECT_FALSE(shapeParams(multiplied, look.fill, {}, 0, 0, 10, 10, 1, 1) ==
               shapeParams(multiplied, look.fill, {}, 0, 0, 10, 10, 1, 0.3));  // ...but multiply
}

}  // namespace
}  // namespace pads
