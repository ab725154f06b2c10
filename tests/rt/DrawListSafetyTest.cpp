#include <gtest/gtest.h>

#include <string_view>

#include "platform/shared/screen/DrawList.h"
#include "rt/CallCounter.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

struct NullTarget final : DrawTarget {
  float measure(std::string_view line, int pixels, bool) override {
    return 0.6f * static_cast<float>(pixels) * static_cast<float>(line.size());
  }
  void shapeChanged(int, const ShapeImage&, const uint32_t*) override {}
  void shapeGone(int) override {}
  void textChanged(int, std::string_view) override {}
};

// Eight pads playing in the volume view: their meters and lit layers move every frame, on layers.
TEST(DrawListSafety, AFrameOfMovingLayersAllocatesNothing) {
  AppHarness h;
  for (int n = 1; n <= 8; ++n) h.touchPad(n);
  h.touch("vcontrol");
  DrawList list;
  NullTarget target;
  const Letterbox view = Letterbox::fit(h.scene().width(), h.scene().height(), 2532, 1170);
  int step = 0;
  const auto frame = [&] {
    h.renderLeft(512);
    h.platform.frame();
    ++step;
    for (int n = 1; n <= 8; ++n)
      h.element("capper" + std::to_string(n)).setOpacity(0.05 * ((n + step) % 20));
    rt::CountingScope scope;
    list.update(h.scene(), {10, 12, 20, 255}, view, nullptr, 0, target);
    return scope.counts();
  };
  frame();  // the first frames make what a steady one reuses
  frame();
  for (int k = 0; k < 10; ++k) {
    const rt::CallCounts counts = frame();
    EXPECT_EQ(counts.allocations, 0) << "frame " << k;
    EXPECT_EQ(counts.frees, 0) << "frame " << k;
  }
  EXPECT_FALSE(list.layers().empty());
}

}  // namespace
}  // namespace pads
