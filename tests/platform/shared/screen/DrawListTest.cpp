#include "platform/shared/screen/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/shared/scene/Scene.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// A backend without pixels: faces that set every character 0.6 em wide, and a count of what it
// was handed.
struct CountingTarget final : DrawTarget {
  int shapes = 0;
  int texts = 0;
  std::set<int> kept;  // the images not gone
  float measure(std::string_view line, int pixels, bool) override {
    return 0.6f * static_cast<float>(pixels) * static_cast<float>(line.size());
  }
  void shapeChanged(int id, const ShapeImage&, const uint32_t*) override {
    ++shapes;
    kept.insert(id);
  }
  void shapeGone(int id) override { EXPECT_EQ(kept.erase(id), 1u) << "image " << id; }
  void textChanged(int, std::string_view) override { ++texts; }
};

// The toy on the headless platform, listed as a phone's canvas of 2400 x 1080 would be.
struct Listed : AppHarness {
  DrawList list;
  CountingTarget target;
  const Letterbox view = Letterbox::fit(scene().width(), scene().height(), 2400, 1080);
  bool update(int64_t nowMs = 0) {
    return list.update(scene(), {10, 12, 20, 255}, view, nullptr, nowMs, target);
  }
  // The main op of kind `kind` that element `name` shows, if any.
  const DrawOp* opOf(const std::string& name, DrawOp::Kind kind) {
    const std::vector<const Element*>& order = scene().drawOrder();
    const auto at = std::find(order.begin(), order.end(), &element(name)) - order.begin();
    for (const DrawOp& op : list.ops())
      if (op.order == at && op.kind == kind) return &op;
    return nullptr;
  }
};

bool covered(const std::vector<PixelRect>& damage, const PixelRect& r, const PixelRect& stage) {
  const PixelRect shown = r.clipped(stage);
  if (shown.empty()) return true;
  for (const PixelRect& d : damage)
    if (d.clipped(shown) == shown) return true;
  return false;
}

// A frame's ops and its layers.
struct Frame {
  std::vector<DrawOp> ops, layerOps;
  std::vector<DrawLayer> layers;
  explicit Frame(const DrawList& list)
      : ops(list.ops()), layerOps(list.layerOps()), layers(list.layers()) {}
};

// The rectangle of a layer that shows `op` whole, if any.
const PixelRect* layerHolding(const Frame& frame, const DrawOp& op) {
  for (const DrawLayer& layer : frame.layers)
    for (size_t k = layer.first; k < layer.first + layer.count; ++k) {
      const DrawOp& o = frame.layerOps[k];
      if (o.order == op.order && o.kind == op.kind && layer.rect.clipped(op.bounds) == op.bounds)
        return &layer.rect;
    }
  return nullptr;
}

bool layerAt(const Frame& frame, const PixelRect& r) {
  return std::any_of(frame.layers.begin(), frame.layers.end(),
                     [&](const DrawLayer& layer) { return layer.rect == r; });
}

// Everything that changed between two frames lies within the damage, where it was and where it
// is: an op gone, come or changed. An op that a layer showed whole, where a layer still is,
// never showed on the main surface there.
void expectDamageCovers(const Frame& before, const DrawList& list, const std::string& step) {
  const Frame now(list);
  const auto sameOf = [](const std::vector<DrawOp>& ops, const DrawOp& op) -> const DrawOp* {
    for (const DrawOp& o : ops)
      if (o.order == op.order && o.kind == op.kind) return &o;
    return nullptr;
  };
  const auto onLayers = [](const Frame& in, const Frame& other, const DrawOp& op) {
    const PixelRect* r = layerHolding(in, op);
    return r && layerAt(other, *r);
  };
  for (const DrawOp& was : before.ops) {
    const DrawOp* is = sameOf(now.ops, was);
    if ((is && *is == was) || onLayers(before, now, was)) continue;
    EXPECT_TRUE(covered(list.damage(), was.bounds, list.stage())) << step << ": op " << was.order;
  }
  for (const DrawOp& is : now.ops) {
    const DrawOp* was = sameOf(before.ops, is);
    if ((was && *was == is) || onLayers(now, before, is)) continue;
    EXPECT_TRUE(covered(list.damage(), is.bounds, list.stage())) << step << ": op " << is.order;
  }
}

TEST(DrawList, TheFirstFrameIsWholeAndAnUnchangedOneDrawsNothing) {
  Listed h;
  ASSERT_TRUE(h.update());
  EXPECT_TRUE(h.list.whole());
  ASSERT_EQ(h.list.damage().size(), 1u);
  EXPECT_EQ(h.list.damage()[0], h.list.stage());
  EXPECT_GT(h.list.ops().size(), 100u);
  const int shapes = h.target.shapes, texts = h.target.texts;

  h.platform.frame();
  EXPECT_FALSE(h.update());
  EXPECT_TRUE(h.list.damage().empty());
  EXPECT_EQ(h.target.shapes, shapes) << "nothing rasterized again";
  EXPECT_EQ(h.target.texts, texts);
  h.list.invalidate();
  EXPECT_TRUE(h.update());
  EXPECT_TRUE(h.list.whole());
}

// A table of what players do, one step after the other: each frame's damage holds every change
// and, while only meters move, nothing outside the pads that play.
TEST(DrawList, TheDamageHoldsEveryChangeAndNoMore) {
  Listed h;
  h.update();
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"eight pads on", [&] { for (int n = 1; n <= 8; ++n) h.touchPad(n); }},
      {"meters move", [&] { h.renderLeft(4800); }},
      {"volume view", [&] { h.touch("vcontrol"); }},
      {"stutter", [&] { h.touch("studderControl"); }},
      {"menu", [&] { h.platform.tap("showmenu"); }},
      {"menu closed", [&] { h.platform.tap("showmenu"); }},
      {"skin 2", [&] { h.touch("colorchange"); }},
      {"skin 3", [&] { h.touch("colorchange"); }},
      {"skin 4", [&] { h.touch("colorchange"); }},
      {"skin 5", [&] { h.touch("colorchange"); }},
      {"stop all", [&] { h.touch("stopper"); }},
  };
  for (const auto& [name, act] : steps) {
    act();
    h.platform.frame();
    const Frame before(h.list);
    h.update();
    EXPECT_FALSE(h.list.whole()) << name;
    expectDamageCovers(before, h.list, name);
  }

  // Pads lit, their meters moving: only their pixels are drawn again.
  Listed meters;
  for (int n = 1; n <= 8; ++n) meters.touchPad(n);
  meters.platform.frame();
  meters.update();
  meters.renderLeft(2400);
  meters.platform.frame();
  ASSERT_TRUE(meters.update());
  PixelRect pads;
  for (int n = 1; n <= 8; ++n) {
    const Rect r = meters.element("happer" + std::to_string(n)).screenRect();
    const Point at = meters.view.toArea({r.x, r.y});
    // Their glow reaches a little beyond them.
    pads = pads.united({static_cast<int>(at.x) - 40, static_cast<int>(at.y) - 40,
                        static_cast<int>(r.w * meters.view.scale) + 80,
                        static_cast<int>(r.h * meters.view.scale) + 80});
  }
  for (const PixelRect& d : meters.list.damage()) EXPECT_EQ(d.clipped(pads), d);
}

// A plain rectangle is one colour over whole pixels, with no image: a skin over the whole screen
// costs the backend a fill, and shows at any opacity as its colour mixed towards white.
TEST(DrawList, APlainRectangleIsAFillWithoutAnImage) {
  Listed h;
  h.update();
  const auto skin = [&] { return h.opOf("skingreen", DrawOp::Kind::Fill); };

  // A hairline: its own colour at its opacity, blended over.
  const DrawOp* rail = h.opOf("railTop", DrawOp::Kind::Fill);
  ASSERT_NE(rail, nullptr);
  EXPECT_EQ(rail->color, 0xffffff12u);
  EXPECT_EQ(rail->blend, Look::Blend::Normal);
  EXPECT_GE(rail->bounds.h, 1);

  const int shapes = h.target.shapes;
  h.touch("colorchange");
  h.platform.frame();
  ASSERT_TRUE(h.update());
  ASSERT_NE(skin(), nullptr);
  EXPECT_EQ(skin()->bounds, h.list.stage()) << "a skin covers the stage, edge to edge";
  EXPECT_EQ(skin()->blend, Look::Blend::Multiply);
  EXPECT_EQ(skin()->color, 0xa8ffbfffu);
  EXPECT_EQ(h.target.shapes, shapes) << "a skin change rasterizes nothing";

  // Half faded, #a8ffbf is halfway to white; fully faded it draws nothing.
  h.element("skingreen").setOpacity(0.5);
  h.update();
  ASSERT_NE(skin(), nullptr);
  EXPECT_EQ(skin()->color, 0xd4ffdfffu);
  h.element("skingreen").setOpacity(0);
  h.update();
  EXPECT_EQ(skin(), nullptr);
}

// Elements drawn alike share one image: the volume view's 31 knobs, at a few places within a
// pixel, are a few images. An image that no element shows or keeps any more is let go, so a
// knob dragged through every place keeps at most two of its own.
TEST(DrawList, ElementsDrawnAlikeShareAnImageThatGoesWithTheLast) {
  Listed h;
  h.touch("vcontrol");
  h.platform.frame();
  h.update();
  std::set<int> knobs;
  for (int n = 1; n <= 31; ++n) {
    const DrawOp* op =
        h.opOf(n == 1 ? "volume_mc" : "volume_mc" + std::to_string(n), DrawOp::Kind::Shape);
    ASSERT_NE(op, nullptr) << "knob " << n;
    knobs.insert(op->id);
  }
  EXPECT_LE(knobs.size(), 8u) << "31 knobs alike";
  const size_t kept = h.target.kept.size();

  Element& knob = h.element("volume_mc");
  const double home = knob.y();
  for (int step = 1; step <= 40; ++step) {
    knob.setY(home + 0.37 * step);
    h.update();
  }
  EXPECT_LE(h.target.kept.size(), kept + 2);
  for (const DrawOp& op : h.list.ops()) {
    if (op.kind != DrawOp::Kind::Shape) continue;
    EXPECT_EQ(h.target.kept.count(op.id), 1u) << "op " << op.order << " names an image gone";
  }
}

// A live shape that shows nothing has no layer and no image: the lit layers of the pads that do
// not play, shown at 0 as the volume view opens, are drawn with their pads on the main surface.
// One gets both as it shows, keeps them between two beats, and lets go of them once it has shown
// nothing for a while.
TEST(DrawList, ALiveShapeShowingNothingIsNoLayerUntilItShows) {
  Listed h;
  h.touchPad(3);
  h.touch("vcontrol");
  h.platform.frame();
  h.element("g3").setOpacity(0.8);  // the volume view keeps what its pad's level was
  const auto layerShowing = [&](const std::string& name) {
    const DrawOp* op = nullptr;
    for (const DrawLayer& layer : h.list.layers())
      for (size_t k = layer.first; k < layer.first + layer.count; ++k) {
        const std::vector<const Element*>& order = h.scene().drawOrder();
        if (order[static_cast<size_t>(h.list.layerOps()[k].order)] == &h.element(name))
          op = &h.list.layerOps()[k];
      }
    return op != nullptr;
  };
  h.update(0);
  EXPECT_FALSE(layerShowing("g5")) << "a lit layer shown at 0";
  EXPECT_TRUE(layerShowing("g3")) << "a playing pad's";
  const int shapes = h.target.shapes;
  const size_t kept = h.target.kept.size();

  h.element("g5").setOpacity(0.5);
  const Frame quiet(h.list);
  EXPECT_TRUE(h.update(20));
  expectDamageCovers(quiet, h.list, "lit");
  EXPECT_TRUE(layerShowing("g5"));
  EXPECT_EQ(h.target.shapes, shapes + 1) << "its image is made as it shows";

  h.element("g5").setOpacity(0);  // between two beats
  h.update(40);
  EXPECT_TRUE(layerShowing("g5")) << "between two beats";
  h.update(40 + DrawList::kQuietMs - 1);
  EXPECT_TRUE(h.list.damage().empty());
  const Frame playing(h.list);
  EXPECT_TRUE(h.update(40 + DrawList::kQuietMs));
  expectDamageCovers(playing, h.list, "gone quiet");
  EXPECT_FALSE(layerShowing("g5"));
  EXPECT_TRUE(layerShowing("g3")) << "a playing pad keeps its layer";
  EXPECT_EQ(h.target.kept.size(), kept) << "its image is gone";
}

// A stuttering knob flips between two places in the volume view: once it has been drawn at
// both, each flip moves it with the pixels it has.
TEST(DrawList, AShapeMovingBackAndForthIsRasterizedOnceAtEachPlace) {
  Listed h;
  for (int n = 1; n <= 8; ++n) h.touchPad(n);
  h.touch("vcontrol");
  h.touch("studderControl");
  for (int n = 1; n <= 8; ++n) h.touch("studderHold.blinker" + std::to_string(n));
  h.touch("studderControl");
  const auto tick = [&] {
    h.platform.advance(100);
    h.platform.frame();
    return h.update();
  };
  tick();
  tick();
  const int shapes = h.target.shapes;
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(tick()) << "the knobs move at tick " << k;
  EXPECT_EQ(h.target.shapes, shapes) << "nothing rasterized again";
}

// A backend that keeps what it was handed as the images it holds, by id.
struct ImageKeeper final : DrawTarget {
  std::map<int, std::pair<int, int>> images;  // id: width, height
  int rasterized = 0;
  float measure(std::string_view, int, bool) override { return 0; }
  void shapeChanged(int id, const ShapeImage& image, const uint32_t*) override {
    ++rasterized;
    images[id] = {image.width, image.height};
  }
  void shapeGone(int id) override { images.erase(id); }
  void textChanged(int, std::string_view) override {}
};

// Shapes of one look and size share one image, at whatever whole pixel they stand; an image
// goes once no element that shows uses it, and one that shows again is rasterized again.
TEST(DrawList, ElementsOfOneLookAndSizeShareAnImageKeptWhileOneShows) {
  Scene scene(400, 100);
  Look pad;
  pad.shape = Look::Shape::RoundRect;
  pad.radius = 6;
  pad.fill = {200, 40, 10, 255};
  std::vector<Element*> pads;
  for (int k = 0; k < 4; ++k) {
    Element& e = scene.add("pad" + std::to_string(k), ElementKind::Button);
    e.setX(10 + 90 * k);
    e.setY(10);
    e.setSize(80, 80);
    e.setLook(pad);
    pads.push_back(&e);
  }
  pads[3]->setSize(60, 60);
  DrawList list;
  ImageKeeper target;
  const Letterbox view = Letterbox::fit(400, 100, 400, 100);
  const auto frame = [&] { list.update(scene, {0, 0, 0, 255}, view, nullptr, 0, target); };
  const auto imageOf = [&](size_t k) { return list.ops()[k].id; };

  frame();
  ASSERT_EQ(list.ops().size(), 4u);
  EXPECT_EQ(imageOf(0), imageOf(1));
  EXPECT_EQ(imageOf(1), imageOf(2));
  EXPECT_NE(imageOf(2), imageOf(3));
  EXPECT_EQ(target.images.size(), 2u);
  EXPECT_EQ(target.rasterized, 2);

  // The big pads' image stays while one of them shows; the small one's goes with it.
  const int big = imageOf(0);
  pads[0]->setVisible(false);
  pads[1]->setVisible(false);
  pads[3]->setVisible(false);
  frame();
  EXPECT_EQ(target.images.size(), 1u);
  EXPECT_EQ(target.images.count(big), 1u);
  pads[2]->setSize(70, 70);
  frame();
  EXPECT_EQ(target.images.size(), 1u);
  EXPECT_EQ(target.images.count(big), 0u);

  // Shown again, a pad gets its pixels again, under an id of their own.
  pads[3]->setVisible(true);
  const int before = target.rasterized;
  frame();
  EXPECT_EQ(target.rasterized, before + 1);
  EXPECT_EQ(target.images.size(), 2u);
}

}  // namespace
}  // namespace pads
