/*
 * Checks how InputRouter turns mouse and finger input, given in the backend's coordinates, into
 * the scene's pointer events. Input goes through the letterbox to a pad, whose handlers write each
 * event's label to a log that the tests empty as they read it. Every press raises a touch, but one
 * pointer at a time, the mouse or a finger, holds the role that raises the over, down, up, click
 * and out events. The tests then take that role away by lifts, cancels, lost releases and
 * impossible positions, and check that the next press works.
 */
#include "platform/shared/steps/InputRouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared/scene/Scene.h"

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
    // The label is copied into a string of the handler's own, since the loop's bindings are gone
    // by the time an event runs it.
    for (auto [event, label] : events)
      pad.connect(event, "log", [this, label = std::string(label)] { log.push_back(label); });
  }

  // Empties the log as it returns it, so each expectation sees only the events since the one
  // before.
  Log taken() { return std::exchange(log, {}); }

  static constexpr Point kOnPad{150, 100};
  // Maps to (10, 25) in the layout: level with the pad, but left of its edge at x = 50.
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
  // A repeated press, and below a repeated release, adds nothing to the log.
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
  // The second finger leaves the pad and lifts without an out or an up, because the first finger
  // still holds the pointer.
  router.fingerMoved(2, 7, kOffPad);
  router.fingerUp(2, 7, kOffPad);
  EXPECT_EQ(taken(), Log{});
  // Lifted: up, click and out, and the finger is gone.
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
  // With the button held the pointer stays over the pad, so no out is logged here. It comes with
  // the release outside.
  router.mouseLeft();
  EXPECT_EQ(taken(), (Log{"over", "touch", "down"}));
  router.mouseButton(false, kOffPad);
  EXPECT_EQ(taken(), (Log{"out"})) << "released away from the pad: no click";
  router.mouseMoved(kOnPad);
  router.mouseLeft();
  EXPECT_EQ(taken(), (Log{"over", "out"}));
}

TEST_F(Router, ACancelledTouchActsOnNothingAndFreesTheFirstFingerRule) {
  router.fingerDown(1, 7, kOnPad);
  router.fingerDown(1, 8, kOnPad);
  router.fingerCancelled(1, 8);
  EXPECT_EQ(taken(), (Log{"touch", "over", "down", "touch"}))
      << "a second finger cancelled leaves the first its role";
  router.fingerCancelled(1, 7);
  EXPECT_EQ(taken(), (Log{"out"})) << "no up, no click";
  router.fingerUp(1, 7, kOnPad);
  EXPECT_EQ(taken(), Log{}) << "the cancelled finger is gone";
  // A new finger raises the full set of events, which shows that the cancel gave the pointer role
  // back.
  router.fingerDown(1, 9, kOnPad);
  router.fingerUp(1, 9, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch", "over", "down", "up", "click", "out"}));
}

TEST_F(Router, ALostLiftEndsAsACancelAndTheNextClickWorks) {
  struct Case {
    const char* how;
    void (*lose)(InputRouter&);
  };
  // Two ways to lose a finger, which must end alike: the check of each finger against the system,
  // here answering that none is held, and the cancel of everything at once.
  const Case cases[] = {
      {"the system holds the finger no more",
       [](InputRouter& r) { r.endLostFingers([](int64_t, int64_t) { return false; }); }},
      {"the window lost the pointers", [](InputRouter& r) { r.cancelAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    router.fingerDown(1, 7, kOnPad);  // its lift never comes
    // While the lost finger holds the pointer, a mouse press raises just its touch, and its
    // release raises nothing.
    router.mouseButton(true, kOnPad);
    router.mouseButton(false, kOnPad);
    EXPECT_EQ(taken(), (Log{"touch", "over", "down", "touch"})) << "the finger holds the pointer";
    router.endLostFingers([](int64_t, int64_t) { return true; });
    EXPECT_TRUE(router.fingersDown()) << "a finger the system still holds stays";
    c.lose(router);
    EXPECT_FALSE(router.fingersDown());
    EXPECT_EQ(taken(), (Log{"out"}));
    // The mouse has the pointer now. It raises over again because the cancel ended the hover with
    // an out.
    router.mouseButton(true, kOnPad);
    router.mouseButton(false, kOnPad);
    EXPECT_EQ(taken(), (Log{"touch", "over", "down", "up", "click"}));
    // Moves the mouse off the pad and discards the out, so the next case starts with no hover and
    // an empty log.
    router.mouseMoved(kOffPad);
    taken();
  }
  // A mouse button whose release was lost: the next press is a press again.
  router.mouseButton(true, kOnPad);
  router.cancelAll();
  EXPECT_EQ(taken(), (Log{"touch", "over", "down"}));
  // No over this time: cancelling the mouse's press left its hover on the pad.
  router.mouseButton(true, kOnPad);
  router.mouseButton(false, kOnPad);
  EXPECT_EQ(taken(), (Log{"touch", "down", "up", "click"}));
}

TEST_F(Router, PositionsNoPointerCouldHaveAreDropped) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Not a number, infinite, and finite but far outside the 400 x 300 area: a test for finite
  // values alone would let the last two through.
  const Point bad[] = {{kNaN, 100},  {150, kNaN},  {kInf, 100},
                       {150, -kInf}, {1e300, 100}, {150, -1e9}};
  // A knob on the pad, dragged up and down inside the pad's height.
  Element& knob = *scene.find("pad");
  // The drag area has no width, so x stays at 50 while y may go from 0 to 50. This handler runs
  // beside the logging one for the same event.
  knob.connect(PointerEvent::MouseDown, "drag", [&] { scene.startDrag(knob, Rect{50, 0, 0, 50}); });
  for (const Point at : bad) {
    SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
    router.mouseButton(true, at);
    router.fingerDown(1, 7, at);
    EXPECT_EQ(taken(), Log{}) << "a press there is dropped";
    EXPECT_FALSE(router.fingersDown());

    router.fingerDown(1, 7, kOnPad);
    router.fingerMoved(1, 7, at);
    EXPECT_TRUE(std::isfinite(knob.x()) && std::isfinite(knob.y()));
    EXPECT_EQ(knob.y(), 0) << "a move there is dropped";
    // The finger must be let go even though its position is useless, or it would keep the pointer
    // and the drag. It ends with an out and neither an up nor a click.
    router.fingerUp(1, 7, at);
    EXPECT_EQ(taken(), (Log{"touch", "over", "down", "out"})) << "a lift there is a cancel";
    EXPECT_FALSE(router.fingersDown());
    EXPECT_EQ(scene.dragged(), nullptr);

    router.mouseButton(true, kOnPad);
    router.mouseMoved(at);
    // The mouse's release is taken as well, with no up, click or out. The hover stays on the pad,
    // so the next press logs no over.
    router.mouseButton(false, at);
    EXPECT_EQ(taken(), (Log{"touch", "over", "down"}));
    router.mouseButton(true, kOnPad);
    router.mouseButton(false, kOnPad);
    EXPECT_EQ(taken(), (Log{"touch", "down", "up", "click"})) << "the mouse works on";
    router.mouseMoved(kOffPad);
    taken();
  }
  // A window of no size maps every point to no position.
  const Letterbox none = Letterbox::fit(200, 100, 0, 0);
  // A second router on the same scene, so that only the view differs: the point that hits the pad
  // elsewhere is dropped here.
  InputRouter shut(scene, none);
  shut.fingerDown(1, 7, kOnPad);
  EXPECT_FALSE(shut.fingersDown());
}

}  // namespace
}  // namespace pads
