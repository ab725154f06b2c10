// The draw list's layers against drawing every op in order: a software replay of both, on the
// toy's own screen in the states players put it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/shared/screen/DrawList.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

// A backend that keeps the shape images; its faces set every character 0.6 em wide.
struct ImageTarget final : DrawTarget {
  struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
  };
  std::unordered_map<int, Image> images;

  float measure(std::string_view line, int pixels, bool) override {
    return 0.6f * static_cast<float>(pixels) * static_cast<float>(line.size());
  }
  void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) override {
    images[id] = {image.width, image.height,
                  std::vector<uint32_t>(argb, argb + image.width * image.height)};
  }
  // An op naming an image that went finds none (images.at throws).
  void shapeGone(int id) override { images.erase(id); }
  void textChanged(int, std::string_view) override {}
};

// Premultiplied red, green, blue and alpha from 0 to 1, each held to 8 bits as a canvas does.
using Px = std::array<float, 4>;

float byte(float v) {
  return std::round(std::clamp(v, 0.f, 1.f) * 255) / 255;
}

// The compositing rules of a 2D canvas and of CSS mix-blend-mode.
void blend(Px& d, const Px& s, Look::Blend mode) {
  Px out{};
  for (int c = 0; c < 4; ++c) {
    switch (mode) {
      case Look::Blend::Normal:
        out[c] = s[c] + d[c] * (1 - s[3]);
        break;
      case Look::Blend::Add:
        out[c] = s[c] + d[c];
        break;
      case Look::Blend::Multiply:
        out[c] = c == 3 ? s[3] + d[3] - s[3] * d[3]
                        : s[c] * (1 - d[3]) + d[c] * (1 - s[3]) + s[c] * d[c];
        break;
    }
  }
  for (int c = 0; c < 4; ++c) d[c] = byte(out[c]);
}

Px straight(uint8_t r, uint8_t g, uint8_t b, float alpha) {
  return {r / 255.f * alpha, g / 255.f * alpha, b / 255.f * alpha, alpha};
}

// A surface whose pixel (0, 0) is the output's pixel `origin`.
struct Surface {
  PixelRect area;
  std::vector<Px> px;

  explicit Surface(PixelRect r = {}, Px fill = {})
      : area(r), px(static_cast<size_t>(r.w) * static_cast<size_t>(r.h), fill) {}
  Px& at(int x, int y) {
    return px[static_cast<size_t>(y - area.y) * static_cast<size_t>(area.w) +
              static_cast<size_t>(x - area.x)];
  }
  void fill(const PixelRect& r, Px colour) {
    const PixelRect in = r.clipped(area);
    for (int y = in.y; y < in.bottom(); ++y)
      for (int x = in.x; x < in.right(); ++x) at(x, y) = colour;
  }
  // Draws `op` at `alpha` times its opacity, within `clip`. Labels stand as boxes of their
  // colour over their bounds.
  void draw(const DrawOp& op, float alpha, const PixelRect& clip, const ImageTarget& target) {
    const PixelRect in = op.bounds.clipped(clip).clipped(area);
    const ImageTarget::Image* image =
        op.kind == DrawOp::Kind::Shape ? &target.images.at(op.id) : nullptr;
    for (int y = in.y; y < in.bottom(); ++y)
      for (int x = in.x; x < in.right(); ++x) {
        Px s;
        if (image) {
          const uint32_t p = image->argb[static_cast<size_t>(y - op.bounds.y) *
                                             static_cast<size_t>(image->width) +
                                         static_cast<size_t>(x - op.bounds.x)];
          s = straight(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff,
                       static_cast<float>(p >> 24) / 255 * op.alpha * alpha);
        } else {
          s = straight(op.color >> 24, op.color >> 16 & 0xff, op.color >> 8 & 0xff,
                       static_cast<float>(op.color & 0xff) / 255 * alpha);
        }
        blend(at(x, y), s, op.blend);
      }
  }
};

constexpr Px kBlack{0, 0, 0, 1};

Px opaque(Color c) {
  return straight(c.r, c.g, c.b, 1);
}

// Every op of a list without layers drawn in order over the background.
Surface flatPicture(const DrawList& list, const ImageTarget& target) {
  Surface out({0, 0, list.width(), list.height()}, kBlack);
  out.fill(list.stage(), opaque(list.background()));
  for (const DrawOp& op : list.ops()) out.draw(op, 1, list.stage(), target);
  return out;
}

// What a backend keeps from frame to frame: the main surface, painted where the list says,
// and a surface per layer, drawn when the list says it changed.
struct LayeredReplay {
  Surface main;
  std::unordered_map<int, Surface> layers;
  int layersDrawn = 0;

  Surface frame(const DrawList& list, const ImageTarget& target) {
    if (list.whole()) main = Surface({0, 0, list.width(), list.height()}, kBlack);
    for (const DrawArea& area : list.areas()) {
      main.fill(area.rect, opaque(list.background()));
      for (size_t k = 0; k < area.ops; ++k) main.draw(list.ops()[k], 1, area.rect, target);
    }
    Surface out = main;
    for (const DrawLayer& layer : list.layers()) {
      Surface& surface = layers[layer.id];
      if (layer.changed) {
        ++layersDrawn;
        surface = Surface(layer.rect);
        for (size_t k = layer.first; k < layer.first + layer.count; ++k)
          surface.draw(list.layerOps()[k], 1, layer.rect, target);
      }
      EXPECT_EQ(surface.area, layer.rect) << "layer " << layer.id << " kept at another place";
      for (int y = layer.rect.y; y < layer.rect.bottom(); ++y)
        for (int x = layer.rect.x; x < layer.rect.right(); ++x) {
          Px s = surface.at(x, y);
          for (float& v : s) v *= layer.alpha;
          blend(out.at(x, y), s, layer.blend);
        }
    }
    return out;
  }
};

// The largest difference of one channel between two pictures, in 8-bit steps.
struct Difference {
  int steps = 0, x = 0, y = 0;
};

Difference compare(Surface& a, Surface& b) {
  Difference worst;
  for (int y = 0; y < a.area.h; ++y)
    for (int x = 0; x < a.area.w; ++x)
      for (int c = 0; c < 4; ++c) {
        const int d = static_cast<int>(std::lround(std::abs(a.at(x, y)[c] - b.at(x, y)[c]) * 255));
        if (d > worst.steps) worst = {d, x, y};
      }
  return worst;
}

// Rounding to 8 bits at each step of either way may part them by this much.
constexpr int kRounding = 2;

// The toy on the headless platform, listed with layers and without, at a layout unit a pixel
// (the gaps between pads then keep the lit layers' rectangles apart, as on a phone) between
// black bars.
struct Screens : AppHarness {
  DrawList layered, flat;
  ImageTarget target;
  LayeredReplay replay;
  const Letterbox view = Letterbox::fit(scene().width(), scene().height(), 1290, 800);
  int64_t now = 0;  // the lists' clock
  explicit Screens(DrawList::Layers layers) {
    layered.setLayers(layers);
    flat.setLayers(DrawList::Layers::None);
  }

  bool update() {
    flat.update(scene(), {10, 12, 20, 255}, view, nullptr, now, target);
    return layered.update(scene(), {10, 12, 20, 255}, view, nullptr, now, target);
  }
  // Pads 1 to 8 at levels of their own, meters and lit layers alike.
  void levels(float from, float step) {
    for (int n = 1; n <= 8; ++n) {
      const double level = std::fmod(from + step * static_cast<float>(n), 1.25f);
      element("capper" + std::to_string(n)).setOpacity(level);
      element("g" + std::to_string(n)).setOpacity(level);
    }
  }
};

struct Step {
  const char* name;
  std::function<void(Screens&)> act;  // before the frame
  // Levels set after the frame, over what its frame update set: Screens::levels(from, step).
  float from = -1, step = 0;
  bool opacitiesOnly = false;  // only live elements' opacities change
  bool mayChangeNothing = false;
};

class DrawLayers : public testing::TestWithParam<DrawList::Layers> {};

TEST_P(DrawLayers, ShowTheSamePictureAsEveryOpInOrder) {
  const auto nothing = [](Screens&) {};
  const auto touch = [](const char* name) { return [name](Screens& s) { s.touch(name); }; };
  const std::vector<Step> steps = {
      // Their meters show at once (a meter that first shows at 0 waits for a level to be a layer).
      {"eight pads on", [](Screens& s) { for (int n = 1; n <= 8; ++n) s.touchPad(n); }, 0.6f, 0.05f},
      {"levels loud", nothing, 0.6f, 0.09f, true},
      {"levels from silent to full", nothing, 0, 0.5f, true},
      {"the sound plays on", [](Screens& s) { s.renderLeft(2400); }, -1, 0, true},
      // The pads that do not play leave the layers (without cutouts, none of them was one).
      {"a second on", [](Screens& s) { s.now += DrawList::kQuietMs; }, -1, 0, false, true},
      {"keys shown", touch("showkeys")},
      {"volume view", touch("vcontrol")},
      {"volume view, levels", nothing, 0.3f, 0.11f, true},
      {"a knob's ring lit", [](Screens& s) { s.element("dapper3").setOpacity(1); }},
      // The stutter buttons lie just outside the pads, clear of the meters' glow.
      {"stutter", touch("studderControl")},
      {"stutter, levels", nothing, 0.45f, 0.2f},
      {"knobs stutter",
       [](Screens& s) {
         for (int n = 1; n <= 8; ++n) s.touch("studderHold.blinker" + std::to_string(n));
         s.platform.advance(100);
       }},
      {"knobs flip", [](Screens& s) { s.platform.advance(100); }},
      {"knobs flip back", [](Screens& s) { s.platform.advance(100); }},
      {"menu", [](Screens& s) { s.platform.tap("showmenu"); }},
      {"menu over pads", [](Screens& s) { s.element("play_mc").setX(20), s.element("play_mc").setY(60); }},
      {"menu closed", [](Screens& s) { s.platform.tap("showmenu"); }},
      {"skin 2", touch("colorchange")},
      // A skin lies over everything: the lit layers and the meters on them stay layers.
      {"skin 2, levels", nothing, 0.2f, 0.17f, true},
      {"skin 3", touch("colorchange")},
      {"skin 4", touch("colorchange")},
      {"skin 5", touch("colorchange")},
      {"skin 6", touch("colorchange")},
      {"stop all", touch("stopper")},
  };
  Screens s(GetParam());
  s.update();
  s.replay.frame(s.layered, s.target);
  for (const Step& step : steps) {
    step.act(s);
    s.platform.frame();
    if (step.from >= 0) s.levels(step.from, step.step);
    const int drawn = s.replay.layersDrawn;
    ASSERT_TRUE(s.update() || step.mayChangeNothing) << step.name << ": nothing changed";
    Surface flat = flatPicture(s.flat, s.target);
    Surface layered = s.replay.frame(s.layered, s.target);
    const Difference d = compare(flat, layered);
    EXPECT_LE(d.steps, kRounding) << step.name << ": " << d.steps << " steps apart at " << d.x
                                  << ", " << d.y;
    if (step.opacitiesOnly) {
      // Without cuts the lit layers are main ops.
      if (GetParam() == DrawList::Layers::All) {
        EXPECT_TRUE(s.layered.damage().empty()) << step.name << ": the main surface is drawn";
      }
      EXPECT_EQ(s.replay.layersDrawn, drawn) << step.name << ": layers are drawn again";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DrawLayers,
                         testing::Values(DrawList::Layers::All, DrawList::Layers::Top),
                         [](const testing::TestParamInfo<DrawList::Layers>& kind) {
                           return kind.param == DrawList::Layers::All ? "CutoutsToo" : "OverAllOnly";
                         });

}  // namespace
}  // namespace pads
