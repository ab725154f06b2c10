/*
 * Parses layouts written as JSON text and checks the scene that comes out, then checks how broken
 * ones are refused. One good layout shows how styles, parents, touch areas and states reach the
 * elements. The bad ones run as a parameterized test, where each must raise an AssetError that
 * begins with the path given to parseLayout and contains the expected problem. The last tests hold
 * the limits on drawing cost and the message for a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ports/AssetError.h"
#include "platform/shared/scene/LayoutLoader.h"

namespace pads {
namespace {

TEST(LayoutLoader, BuildsElementsWithStylesParentsAndStates) {
  const Layout layout = parseLayout(R"({
    "width": 1280, "height": 800, "fingertip": 96, "background": "#0b0d12",
    "styles": { "pad": { "shape": "round", "fill": "#203040", "radius": 8 } },
    "elements": [
      { "name": "hold", "kind": "container", "x": 5, "y": 6, "visible": false },
      { "name": "b1", "kind": "button", "parent": "hold", "x": 1, "y": 2, "w": 30, "h": 20,
        "style": "pad", "look": { "fill": "#ff000080", "text": "GO" }, "opacity": 0,
        "touch": { "x": -10, "y": 0, "w": 50, "h": 40 } },
      { "name": "pic", "kind": "picture", "w": 10, "h": 10 },
      { "name": "n4", "kind": "radio", "group": "mix", "selected": true }
    ]})",
                                    "layout.json");
  Scene& scene = *layout.scene;
  EXPECT_EQ(layout.background.b, 0x12);
  EXPECT_DOUBLE_EQ(scene.layoutFingertip(), 96);
  Element& b1 = scene.require("b1");
  EXPECT_EQ(b1.parent(), scene.find("hold"));
  // Screen position adds the parent's offset to the element's own: 5 + 1 across and 6 + 2 down. It
  // holds although the parent is hidden.
  EXPECT_DOUBLE_EQ(b1.screenRect().x, 6);
  EXPECT_DOUBLE_EQ(b1.screenRect().y, 8);
  // Shape and radius come from the style "pad"; the element's own look is laid over it and
  // replaces only what it names, here the fill. The fourth pair of #ff000080 is the alpha.
  EXPECT_EQ(b1.look().shape, Look::Shape::RoundRect);
  EXPECT_EQ(b1.look().radius, 8);
  EXPECT_EQ(b1.look().fill.r, 255);
  EXPECT_EQ(b1.look().fill.a, 0x80);
  EXPECT_EQ(b1.look().text, "GO");
  EXPECT_DOUBLE_EQ(b1.opacity(), 0);
  // The layout says nothing about input for either element: the kind decides, on for a button and
  // off for the picture below.
  EXPECT_TRUE(b1.mouseEnabled());
  // The drawn button starts right of x 0, so only the touch area, which begins at -10, can take
  // this point.
  EXPECT_TRUE(b1.reaches(0, 40));  // the touch area, in the parent's coordinates
  // The area is 40 high inside "hold", which lies 6 down, so on screen it ends at y 46.
  EXPECT_FALSE(b1.reaches(0, 47));
  EXPECT_FALSE(scene.require("pic").mouseEnabled());
  // The button is not hidden itself; its container is.
  EXPECT_FALSE(b1.shownOnScreen());
  EXPECT_TRUE(scene.require("n4").selected());
}

struct BadLayout {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as GoogleTest demands.
  const char* name;
  const char* text;
  const char* problem;  // part of the message
};

class LayoutErrors : public testing::TestWithParam<BadLayout> {};

TEST_P(LayoutErrors, NameTheFileAndTheProblem) {
  try {
    parseLayout(GetParam().text, "/tmp/broken/layout.json");
    // Reached only if parsing succeeds. An exception of another type passes the catch below and
    // GoogleTest reports it as a failure, so the type of the error is checked too.
    FAIL() << "no error";
  } catch (const AssetError& e) {
    const std::string message = e.what();
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("/tmp/broken/layout.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
  }
}

// A parent must be listed before its children: ParentLater names an element that does exist, but
// further down. The size limits follow from each layout's own width and height, so in one of 100
// by 50 a width may reach 100, while a glow radius of 51 is already one too many.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutErrors,
    testing::Values(BadLayout{"NotJson", R"({"width": 10, )", "not valid JSON"},
                    BadLayout{"Empty", "", "not valid JSON"},
                    BadLayout{"NoSize", R"({"elements": []})", "width and height"},
                    BadLayout{"NoElements", R"({"width": 1, "height": 1})", "'elements'"},
                    BadLayout{"NoFingertip",
                              R"({"width": 1, "height": 1, "fingertip": 0, "elements": []})",
                              "'fingertip' must be a number from 1"},
                    BadLayout{
                        "UnknownKind",
                        R"({"width": 1, "height": 1, "elements": [{"name": "a", "kind": "x"}]})",
                        "element 'a' has an unknown kind 'x'"},
                    BadLayout{"ParentLater",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "picture", "parent": "b"},
                      {"name": "b", "kind": "container"}]})",
                              "names parent 'b'"},
                    BadLayout{"Twice",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "picture"}, {"name": "a", "kind": "picture"}]})",
                              "element 'a' is named twice"},
                    BadLayout{"BadColour",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "picture", "look": {"fill": "#12345"}}]})",
                              "bad colour"},
                    BadLayout{"WrongType",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "picture", "x": "left"}]})",
                              "'x' has the wrong type"},
                    BadLayout{"UnknownStyle",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "picture", "style": "nope"}]})",
                              "unknown style 'nope'"},
                    BadLayout{"BadTouchArea",
                              R"({"width": 1, "height": 1, "elements": [
                      {"name": "a", "kind": "button", "touch": {"w": -1}}]})",
                              "element 'a' touch: 'w' must be a number"},
                    // Drawing costs what the window's pixels allow: nothing larger than the
                    // layout itself.
                    BadLayout{"ElementLargerThanTheLayout",
                              R"({"width": 100, "height": 50, "elements": [
                      {"name": "pad", "kind": "button", "w": 16384, "h": 16384}]})",
                              "element 'pad': 'w' must be a number from 0 to 100"},
                    BadLayout{"GlowBeyondTheLayout",
                              R"({"width": 100, "height": 50, "elements": [
                      {"name": "pad", "kind": "button", "look": {"glowRadius": 51}}]})",
                              "element 'pad' look: 'glowRadius' must be a number from 0 to 50"},
                    BadLayout{"TextLargerThanTheLayout",
                              R"({"width": 100, "height": 50, "elements": [
                      {"name": "pad", "kind": "button", "look": {"textSize": 16384}}]})",
                              "element 'pad' look: 'textSize' must be a number from 0 to 50"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A layout of `count` elements, each a rectangle as large as the layout.
std::string fullScreenRects(int count) {
  std::string text = R"({"width": 100, "height": 50, "elements": [)";
  // Names run from r0 to r(count - 1), since a name used twice would be refused for that instead.
  // Each shape covers the layout's area once, so count is also the number of areas covered.
  for (int k = 0; k < count; ++k)
    text += (k ? "," : "") + std::string(R"({"name": "r)") + std::to_string(k) +
            R"(", "kind": "picture", "w": 100, "h": 50, "look": {"shape": "rect"}})";
  return text + "]}";
}

TEST(LayoutLoader, ALayoutWhoseDrawingWouldCostWithoutBoundIsRefused) {
  // Exactly 32 times the area is still allowed; the 33rd rectangle, r32 counting from 0, is the
  // first to go over.
  EXPECT_NO_THROW(parseLayout(fullScreenRects(32), "layout.json"));
  // 4097 rectangles break both limits, yet the message must be the one about their number, so that
  // limit has to be reported ahead of the area.
  const std::pair<int, const char*> cases[] = {
      {33,
       "layout.json: element 'r32': the shapes up to it cover more than 32 times the layout's "
       "area"},
      {4097, "layout.json: the layout has 4097 elements, at most 4096"},
  };
  for (const auto& [count, message] : cases) {
    try {
      parseLayout(fullScreenRects(count), "layout.json");
      // Unlike FAIL, this records the failure without returning, so the remaining cases still run.
      ADD_FAILURE() << count << ": no error";
    } catch (const AssetError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(LayoutLoader, AMissingFileIsNamed) {
  try {
    loadLayout("/nonexistent/layout.json");
    FAIL();
  } catch (const AssetError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/layout.json: cannot open the layout file");
  }
}

}  // namespace
}  // namespace pads
