#include "platform/core/InputRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"

namespace pads {
namespace {

using Log = std::vector<std::string>;

// One pad in a 200 x 100 layout shown at twice its size below a 50-pixel bar, so that the pad's
// centre (75, 25) is at (150, 100) in the backend's area; and a log of the pad's events.
class Router : public testing::Test {
 protected:
  Router() {
    Element& pad = scene.add("pad", ElementKind::Button);
    pad.setX(50);
    pad.setSize(50, 50);
    const std::pair<PointerEvent, const char*> events[] = {
        {PointerEvent::TouchBegin, "touch"}, {PointerEvent::MouseDown, "down"},
        {PointerEvent::MouseUp, "up"},       {PointerEvent::Click, "click"},
        {PointerEvent::MouseOver, "over"},   {PointerEvent::MouseOut, "out"}};
    for (auto [event, label] : events)
      pad.connect(event, "log", [this, label = std::string(label)] { log.push_back(label); });
  }

  Log taken() { return std::exchange(log, {}); }

  static constexpr Point kOnPad{150, 100};
  static constexpr Point kOffPad{20, 100};

  Scene scene{200, 100};
  Letterbox view = Letterbox::fit(200, 100, 400, 300);
  InputRouter router{scene, view};
  Log log;
};

TEST_F(Router, TheMouseButtonIsTheFirstTouchPointAndOnePressAtATime) {
  router.mouseMoved(kOnPad);
  EXPECT_EQ(taken(), (Log{"over"}));
  router.mouseButton(true, kOnPad);
  router.mouseButton(true, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch", "down"}));
  router.mouseButton(false, kOnPad);
  router.mouseButton(false, kOnPad);
  EXPECT_EQ(taken(), (Log{"up", "click"}));
  router.mouseMoved(kOffPad);
  EXPECT_EQ(taken(), (Log{"out"})) << "the mouse hovers with its button up";
}

TEST_F(Router, EveryFingerTouchesAndOnlyTheFirstDownRaisesTheMouseEvents) {
  // The same finger id on two touch devices is two fingers.
  router.fingerDown(1, 7, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch", "over", "down"}));
  router.fingerDown(2, 7, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch"}));
  router.fingerMoved(2, 7, kOffPad);
  router.fingerUp(2, 7, kOffPad);
  EXPECT_EQ(taken(), Log{});
  // A cancelled touch ends as a lifted one: up, click and out, and the finger is gone.
  router.fingerUp(1, 7, kOnPad);
  EXPECT_EQ(taken(), (Log{"up", "click", "out"}));
  router.fingerMoved(1, 7, kOnPad);
  router.fingerUp(1, 7, kOnPad);
  EXPECT_EQ(taken(), Log{});
  // With every finger up, the next one down is the pointer again.
  router.fingerDown(2, 7, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch", "over", "down"}));
}

TEST_F(Router, TheMouseLeavingEndsTheHoverUnlessItsButtonIsHeld) {
  router.mouseMoved(kOnPad);
  router.mouseButton(true, kOnPad);
  router.mouseLeft();
  EXPECT_EQ(taken(), (Log{"over", "touch", "down"}));
  router.mouseButton(false, kOffPad);
  EXPECT_EQ(taken(), (Log{"out"})) << "released away from the pad: no click";
  router.mouseMoved(kOnPad);
  router.mouseLeft();
  EXPECT_EQ(taken(), (Log{"over", "out"}));
}

}  // namespace
}  // namespace pads
