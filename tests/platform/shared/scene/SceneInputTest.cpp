#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared/scene/Scene.h"

namespace pads {
namespace {

// Two buttons side by side, an overlay without input over the left one, a knob inside a
// hidden-able container, and a log of every event as "<element>.<event>".
class SceneInput : public testing::Test {
 protected:
  SceneInput() : scene(200, 100) {
    left = &button("left", 0, 0, 50, 50);
    right = &button("right", 100, 0, 50, 50);
    Element& overlay = scene.add("overlay", ElementKind::Picture);
    overlay.setX(0);
    overlay.setSize(50, 50);
    overlay.setMouseEnabled(false);
    box = &scene.add("box", ElementKind::Container);
    box->setX(0);
    box->setY(60);
    knob = &scene.add("knob", ElementKind::Picture, box);
    knob->setX(10);
    knob->setY(10);
    knob->setSize(20, 10);
    watch(*knob, "knob");
    watch(*box, "box");
  }

  Element& button(const char* name, double x, double y, double w, double h) {
    Element& e = scene.add(name, ElementKind::Button);
    e.setX(x);
    e.setY(y);
    e.setSize(w, h);
    watch(e, name);
    return e;
  }

  void watch(Element& e, const std::string& name) {
    const std::pair<PointerEvent, const char*> events[] = {
        {PointerEvent::TouchBegin, "touch"}, {PointerEvent::MouseDown, "down"},
        {PointerEvent::MouseUp, "up"},       {PointerEvent::Click, "click"},
        {PointerEvent::MouseOver, "over"},   {PointerEvent::MouseOut, "out"}};
    for (auto [event, label] : events)
      e.connect(event, "log",
                [this, name, label = std::string(label)] { log.push_back(name + "." + label); });
  }

  Scene scene;
  Element* left;
  Element* right;
  Element* box;
  Element* knob;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(SceneInput, OnlyTheFirstFingerRaisesMouseEvents) {
  scene.pointerDown(1, 10, 10);
  scene.pointerDown(2, 110, 10);  // second finger: touch-begin only
  scene.pointerUp(2, 110, 10);
  scene.pointerUp(1, 10, 10);
  EXPECT_EQ(log, (Log{"left.touch", "left.over", "left.down", "right.touch", "left.up",
                      "left.click", "left.out"}));
}

TEST_F(SceneInput, AFingerJoiningOthersStaysATouchAfterTheFirstIsLifted) {
  scene.pointerDown(1, 10, 10);
  scene.pointerDown(2, 110, 10);
  scene.pointerUp(1, 10, 10);
  log.clear();
  scene.pointerDown(3, 10, 10);  // finger 2 is still down
  scene.pointerUp(3, 10, 10);
  scene.pointerUp(2, 110, 10);
  EXPECT_EQ(log, (Log{"left.touch"}));
  scene.pointerDown(4, 10, 10);  // alone again: the pointer
  EXPECT_EQ(log, (Log{"left.touch", "left.touch", "left.over", "left.down"}));
}

TEST(SceneFrame, AHandlerConnectingOthersWhileItRunsIsSafe) {
  Scene scene(10, 10);
  std::vector<std::string> log;
  scene.connectFrame("first", [&] {
    for (int k = 0; k < 64; ++k)
      scene.connectFrame("more" + std::to_string(k), [&log, k] {
        if (k == 0) log.push_back("more");
      });
    log.push_back("first");  // runs on after the list has grown
  });
  scene.frameTick();
  scene.frameTick();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "more"}));
}

TEST_F(SceneInput, TwoFingersOnOneElementTouchItTwice) {
  scene.pointerDown(1, 10, 10);
  scene.pointerDown(2, 20, 20);
  EXPECT_EQ(std::count(log.begin(), log.end(), "left.touch"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "left.down"), 1);
}

TEST_F(SceneInput, ClickNeedsTheReleaseOverThePressedElement) {
  scene.pointerDown(Scene::kMouse, 10, 10);
  scene.pointerMove(Scene::kMouse, 110, 10);
  scene.pointerUp(Scene::kMouse, 110, 10);
  EXPECT_EQ(log,
            (Log{"left.touch", "left.over", "left.down", "left.out", "right.over", "right.up"}));
}

TEST_F(SceneInput, APressStaysWithTheElementItsTouchHid) {
  // A button over `left` that hides itself on touch-begin, as a stop button gives way to the
  // start button beneath it: the press must not become a click on what it revealed.
  Element& top = button("top", 0, 0, 50, 50);
  top.connect(PointerEvent::TouchBegin, "hide", [&top] { top.setVisible(false); });
  scene.pointerDown(Scene::kMouse, 10, 10);
  scene.pointerUp(Scene::kMouse, 10, 10);
  EXPECT_EQ(log, (Log{"top.touch", "left.over", "top.down", "left.up"}));
}

TEST_F(SceneInput, HoverWithoutPressRaisesOverAndOut) {
  scene.hover(10, 10);
  scene.hover(20, 20);
  scene.hover(75, 10);
  EXPECT_EQ(log, (Log{"left.over", "left.out"}));
}

TEST_F(SceneInput, HiddenAncestorsAndInputOffLetTouchesThrough) {
  EXPECT_EQ(scene.hitTest(10, 10), left);  // the overlay above takes no input
  EXPECT_EQ(scene.hitTest(15, 75), knob);  // 10 + container's 60 offset
  EXPECT_EQ(scene.hitTest(75, 10), nullptr);
  box->setVisible(false);
  EXPECT_EQ(scene.hitTest(15, 75), nullptr);
}

TEST_F(SceneInput, EventsBubbleToAncestors) {
  scene.pointerDown(3, 15, 75);
  EXPECT_EQ(log,
            (Log{"knob.touch", "box.touch", "knob.over", "box.over", "knob.down", "box.down"}));
}

TEST_F(SceneInput, DragKeepsTheGrabOffsetInsideItsBounds) {
  knob->connect(PointerEvent::MouseDown, "drag", [this] {
    scene.startDrag(*knob, Rect{10, 0, 0.01, 40});
  });
  knob->connect(PointerEvent::MouseUp, "drop", [this] { scene.stopDrag(); });
  scene.pointerDown(Scene::kMouse, 25, 75);  // grabbed 5 below the knob's top
  scene.pointerMove(Scene::kMouse, 40, 80);
  EXPECT_DOUBLE_EQ(knob->x(), 10.01);  // held to the bounds' width
  EXPECT_DOUBLE_EQ(knob->y(), 15);
  scene.pointerMove(Scene::kMouse, 25, 500);
  EXPECT_DOUBLE_EQ(knob->y(), 40);          // the bottom of the bounds
  scene.pointerUp(Scene::kMouse, 25, 105);  // released over the knob, now at y 60 + 40
  scene.pointerMove(Scene::kMouse, 25, 65);
  EXPECT_DOUBLE_EQ(knob->y(), 40);  // dropped: no longer follows
}

TEST_F(SceneInput, ACancelledPointerActsOnNothing) {
  knob->connect(PointerEvent::MouseDown, "drag", [this] {
    scene.startDrag(*knob, Rect{10, 0, 0.01, 40});
  });
  scene.pointerDown(1, 25, 75);
  scene.pointerMove(1, 25, 80);
  scene.pointerCancel(1);
  EXPECT_EQ(log, (Log{"knob.touch", "box.touch", "knob.over", "box.over", "knob.down", "box.down",
                      "knob.out", "box.out"}));
  EXPECT_EQ(scene.dragged(), nullptr);
  scene.hover(25, 60);
  EXPECT_DOUBLE_EQ(knob->y(), 15) << "the knob follows no other pointer";
  log.clear();
  // The mouse cancelled: no click, and the next press is the pointer again.
  scene.pointerDown(Scene::kMouse, 10, 10);
  scene.pointerCancel(Scene::kMouse);
  scene.pointerDown(Scene::kMouse, 10, 10);
  scene.pointerUp(Scene::kMouse, 10, 10);
  EXPECT_EQ(log, (Log{"left.touch", "left.over", "left.down", "left.touch", "left.down", "left.up",
                      "left.click"}));
}

TEST_F(SceneInput, StartingADragEndsAnyOther) {
  scene.startDrag(*knob, Rect{0, 0, 100, 100});
  scene.startDrag(*left, Rect{0, 0, 100, 100});
  EXPECT_EQ(scene.dragged(), left);
}

TEST_F(SceneInput, ASecondFingerDoesNotDrag) {
  scene.pointerDown(1, 110, 10);
  scene.startDrag(*knob, Rect{0, 0, 100, 100});
  scene.pointerMove(2, 50, 50);
  EXPECT_DOUBLE_EQ(knob->y(), 10);
}

TEST(SceneRadio, AClickSelectsOneOfItsGroup) {
  Scene scene(100, 100);
  Element* radios[3];
  for (int k = 0; k < 3; ++k) {
    radios[k] = &scene.add("r" + std::to_string(k), ElementKind::Radio);
    radios[k]->setX(k * 20);
    radios[k]->setSize(10, 10);
    radios[k]->setGroup("size");
  }
  radios[0]->setSelected(true);
  scene.pointerDown(Scene::kMouse, 45, 5);
  scene.pointerUp(Scene::kMouse, 45, 5);
  EXPECT_FALSE(radios[0]->selected());
  EXPECT_FALSE(radios[1]->selected());
  EXPECT_TRUE(radios[2]->selected());
}

// Three radio buttons of a group in a row, 10 wide at a pitch of 20, and a button below them.
class SceneSlide : public testing::Test {
 protected:
  SceneSlide() : scene(100, 100) {
    for (int k = 0; k < 3; ++k) {
      radios[k] = &scene.add("r" + std::to_string(k), ElementKind::Radio);
      radios[k]->setX(10 + k * 20);
      radios[k]->setSize(10, 10);
      radios[k]->setGroup("size");
      radios[k]->connect(PointerEvent::Click, "log", [this, k] { clicks.push_back(k); });
    }
    radios[0]->setSelected(true);
    below = &scene.add("below", ElementKind::Button);
    below->setY(50);
    below->setSize(100, 10);
    below->connect(PointerEvent::Click, "log", [this] { clicks.push_back(-1); });
  }
  int selected() const {
    int which = -1;
    for (int k = 0; k < 3; ++k)
      if (radios[k]->selected()) which = k;
    return which;
  }

  Scene scene;
  Element* radios[3];
  Element* below;
  std::vector<int> clicks;
};

TEST_F(SceneSlide, AFingerSlidesAlongARadioGroupAndClicksWhereItLifts) {
  scene.pointerDown(1, 15, 5);
  EXPECT_EQ(selected(), 0);
  scene.pointerMove(1, 33, 8);  // beside the middle one: the nearest is selected at once
  EXPECT_EQ(selected(), 1);
  scene.pointerMove(1, 90, 40);  // off the row, over nothing: still the nearest of the group
  EXPECT_EQ(selected(), 2);
  scene.pointerMove(1, 48, 55);  // over another button: the slide keeps the finger
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(scene.hovered(), radios[2]);
  scene.pointerUp(1, 38, 55);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(clicks, (std::vector<int>{1}));
  // Once lifted, a finger takes what lies under it again.
  scene.pointerDown(1, 45, 55);
  scene.pointerUp(1, 45, 55);
  EXPECT_EQ(clicks, (std::vector<int>{1, -1}));
}

TEST_F(SceneSlide, ACancelledSlideChoosesNothing) {
  for (const int before : {0, -1}) {
    SCOPED_TRACE(before);
    if (before < 0) radios[0]->setSelected(false);
    scene.pointerDown(1, 15, 5);
    scene.pointerMove(1, 55, 5);
    EXPECT_EQ(selected(), 2);
    scene.pointerCancel(1);
    EXPECT_EQ(selected(), before);
    EXPECT_EQ(scene.hovered(), nullptr);
  }
  EXPECT_EQ(clicks, std::vector<int>{});
  // The next finger slides and clicks as ever.
  scene.pointerDown(1, 15, 5);
  scene.pointerUp(1, 35, 5);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(clicks, (std::vector<int>{1}));
}

TEST_F(SceneSlide, TheMouseAndOtherFingersClickSingleButtons) {
  // The mouse pressed on one and released on another clicks neither.
  scene.pointerDown(Scene::kMouse, 15, 5);
  scene.pointerMove(Scene::kMouse, 55, 5);
  scene.pointerUp(Scene::kMouse, 55, 5);
  EXPECT_EQ(selected(), 0);
  // A finger that joins one already down does not slide.
  scene.pointerDown(1, 45, 55);
  scene.pointerDown(2, 35, 5);
  scene.pointerMove(2, 55, 5);
  scene.pointerUp(2, 55, 5);
  scene.pointerUp(1, 45, 55);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(clicks, (std::vector<int>{-1}));
}

TEST(SceneNames, RequireNamesTheMissingElement) {
  Scene scene(10, 10);
  scene.add("present", ElementKind::Picture);
  EXPECT_EQ(&scene.require("present"), scene.find("present"));
  try {
    scene.require("happer7");
    FAIL();
  } catch (const MissingElement& e) {
    EXPECT_STREQ(e.what(), "the layout lacks the element 'happer7'");
  }
  EXPECT_THROW(scene.add("present", ElementKind::Picture), std::invalid_argument);
}

TEST_F(SceneInput, AFingerTakesASmallControlFromTheFreeSpaceAroundIt) {
  scene.setFingertip(40);
  // The knob (20 x 10 at 10, 70) reaches 10 beyond its sides and 15 beyond its top and bottom
  // for a finger; the mouse takes it where it is drawn.
  struct Case {
    double x, y;
    Element* finger;
    Element* mouse;
  };
  const Case cases[] = {
      {20, 75, knob, knob},       // on it
      {5, 75, knob, nullptr},     // beside it
      {20, 58, knob, nullptr},    // above it, in the gap below the left button
      {20, 49, left, left},       // on the button above: drawn elements keep their own
      {20, 95, nullptr, nullptr}, // beyond a fingertip
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene.fingerHitTest(c.x, c.y), c.finger) << c.x << ", " << c.y;
    EXPECT_EQ(scene.hitTest(c.x, c.y), c.mouse) << c.x << ", " << c.y;
  }
  scene.pointerDown(1, 5, 75);
  scene.pointerUp(1, 5, 75);
  scene.pointerDown(Scene::kMouse, 5, 75);
  scene.pointerUp(Scene::kMouse, 5, 75);
  EXPECT_EQ(log, (Log{"knob.touch", "box.touch", "knob.over", "box.over", "knob.down", "box.down",
                      "knob.up", "box.up", "knob.click", "box.click", "knob.out", "box.out"}));
}

TEST_F(SceneInput, ATouchAreaTakesThePointBelowItsElementAndStaysWhenItMoves) {
  // The right button, under the knob in drawing order, loses what the knob's area holds.
  knob->setTouchArea(Rect{80, -60, 40, 40});
  EXPECT_EQ(scene.hitTest(110, 5), knob);
  EXPECT_EQ(scene.hitTest(130, 5), right);
  knob->setY(30);
  EXPECT_EQ(scene.hitTest(110, 5), knob);
  box->setVisible(false);
  EXPECT_EQ(scene.hitTest(110, 5), right);
}

}  // namespace
}  // namespace pads
