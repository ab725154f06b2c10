#include "platform/backends/sdl/SdlSceneRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/sdl/SdlFonts.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

constexpr int kWidth = 1100, kHeight = 700;  // bars beside the layout as well as within it
constexpr Color kBackground{10, 12, 20, 255};

// SDL's dummy video driver: windows with a surface and no screen behind them.
struct DummyVideo {
  // The driver starts only when the hint names it; the hint goes once it has.
  DummyVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_VideoInit("dummy") == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  ~DummyVideo() {
    if (ok) SDL_VideoQuit();
  }
  bool ok;
};

using Pixels = std::vector<uint32_t>;

// One way of drawing the toy's screen: a renderer, the renderer's output and the scene renderer.
struct Output {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // of its own, when it has no window
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlSceneRenderer> scene;

  // SDL's software renderer for a window, as the desktop uses it: it draws into the window's
  // surface.
  static Output ofWindow(SdlFonts& fonts) {
    Output o;
    o.window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, 0);
    o.renderer = o.window ? SDL_CreateRenderer(o.window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (o.renderer) o.scene = std::make_unique<SdlSceneRenderer>(o.renderer, fonts);
    return o;
  }
  // A software renderer for a surface alone: it keeps the picture in a canvas texture, as a
  // GPU's renderer does.
  static Output ofCanvas(SdlFonts& fonts) {
    Output o;
    o.surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    o.renderer = o.surface ? SDL_CreateSoftwareRenderer(o.surface) : nullptr;
    if (o.renderer) o.scene = std::make_unique<SdlSceneRenderer>(o.renderer, fonts);
    return o;
  }
  Output() = default;
  Output(Output&& other) noexcept
      : window(std::exchange(other.window, nullptr)),
        surface(std::exchange(other.surface, nullptr)),
        renderer(std::exchange(other.renderer, nullptr)),
        scene(std::move(other.scene)) {}
  ~Output() {
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
  }

  bool draw(AppHarness& h, int64_t nowMs = 0) {
    const Letterbox view = Letterbox::fit(h.scene().width(), h.scene().height(), kWidth, kHeight);
    if (!scene->draw(h.scene(), kBackground, view, nullptr, nowMs, {})) return false;
    scene->present();
    return true;
  }
  // What the output shows, without the alpha its surface leaves undefined.
  Pixels pixels() const {
    Pixels p(static_cast<size_t>(kWidth) * kHeight);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(),
                         kWidth * static_cast<int>(sizeof(uint32_t)));
    for (uint32_t& v : p) v &= 0xffffff;
    return p;
  }
};

bool within(const std::vector<SDL_Rect>& rects, int x, int y) {
  for (const SDL_Rect& r : rects)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  return false;
}

// Pixels that differ, as "x,y" of the first few, for the message.
std::string differences(const Pixels& a, const Pixels& b) {
  std::string where;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (++count <= 5) where += " " + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth);
  }
  return std::to_string(count) + " pixels differ:" + where;
}

// The largest difference of one colour channel between two pictures, and where it is.
struct Difference {
  int most = 0;
  int x = 0, y = 0;
};

Difference largest(const Pixels& a, const Pixels& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int by = std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                              static_cast<int>((b[i] >> shift) & 0xff));
      if (by > d.most) d = {by, static_cast<int>(i % kWidth), static_cast<int>(i / kWidth)};
    }
  return d;
}

// Drawing only the damage into the window's surface and presenting only its rectangles shows,
// frame after frame, what drawing each frame whole shows, and what the canvas shows: nothing
// stale is left on screen and nothing is drawn outside what reaches the screen. The window's
// layers are composed from kept pixels and the canvas draws every live element in place, so the
// two agree to within SDL's rounding, 1 of a channel. At rest the window keeps no layer pixels,
// and they come back from what it shows.
TEST(SdlSceneRenderer, TheDamagePresentedShowsWhatAWholeFrameShows) {
  DummyVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  SdlFonts fonts(LOOPPADS_FONT);
  AppHarness h;
  Output partial = Output::ofWindow(fonts), whole = Output::ofWindow(fonts),
         canvas = Output::ofCanvas(fonts);
  ASSERT_TRUE(partial.scene && whole.scene && canvas.scene) << SDL_GetError();
  int64_t nowMs = 0;

  ASSERT_TRUE(partial.draw(h, nowMs));
  ASSERT_EQ(partial.scene->presented().size(), 1u) << "the first frame is presented whole";
  const SDL_Rect all = partial.scene->presented()[0];
  EXPECT_TRUE(all.x == 0 && all.y == 0 && all.w == kWidth && all.h == kHeight);
  EXPECT_TRUE(canvas.draw(h, nowMs));
  EXPECT_TRUE(canvas.scene->presented().empty()) << "a canvas is presented by its renderer";

  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"eight pads on", [&] { for (int n = 1; n <= 8; ++n) h.touchPad(n); }},
      {"meters move", [&] { h.renderLeft(4800); }},
      {"volume view", [&] { h.touch("vcontrol"); }},
      {"meters move in it", [&] { h.renderLeft(2400); }},
      {"skin 2", [&] { h.touch("colorchange"); }},
      {"meters move under it", [&] { h.renderLeft(2400); }},
      {"stutter", [&] { h.touch("studderControl"); }},
      {"stop all", [&] { h.touch("stopper"); }},
      // The lit layers come back as they were: kept pixels, not drawn again.
      {"eight pads on again", [&] { for (int n = 1; n <= 8; ++n) h.touchPad(n); }},
      {"meters move once more", [&] { h.renderLeft(7200); }},
      // Quiet long enough, the layers leave and the window lets go of their pixels; playing
      // again takes the main surface from the window and draws the layers afresh.
      {"stop all again", [&] { h.touch("stopper"); }},
      {"at rest", [&] { nowMs += DrawList::kQuietMs + 1; }},
      {"two pads on after the rest", [&] { h.touchPad(3); h.touchPad(12); }},
      {"their meters move", [&] { h.renderLeft(4800); }},
  };
  for (const auto& [name, act] : steps) {
    act();
    h.platform.frame();
    const Pixels before = partial.pixels();
    ASSERT_TRUE(partial.draw(h, nowMs)) << name << " changed nothing";
    const Pixels after = partial.pixels();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        if (before[i] != after[i] && !within(partial.scene->presented(), x, y))
          FAIL() << name << ": pixel " << x << "," << y << " changed and was not presented";
      }
    whole.scene->invalidate();
    ASSERT_TRUE(whole.draw(h, nowMs));
    canvas.draw(h, nowMs);
    EXPECT_EQ(after, whole.pixels())
        << name << " against a whole frame: " << differences(after, whole.pixels());
    const Difference d = largest(after, canvas.pixels());
    EXPECT_LE(d.most, 1) << name << " against the canvas, at " << d.x << "," << d.y;
  }
}

// A label too large to draw is left out, and named once with its element and the reason.
TEST(SdlSceneRenderer, ALabelThatCannotBeDrawnIsNamedWithItsElementAndWhy) {
  DummyVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  SdlFonts fonts(LOOPPADS_FONT);
  const std::string zeroWidthSpace = "\xE2\x80\x8B";
  const struct {
    const char* how;
    std::string text;
    const char* said;
  } cases[] = {
      {"a 5 MB label", std::string(5u << 20, 'W'), "\"WWWW"},
      {"a label of nothing visible", zeroWidthSpace + zeroWidthSpace, "(6 bytes at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    AppHarness h;
    Output out = Output::ofWindow(fonts);
    ASSERT_TRUE(out.scene) << SDL_GetError();
    Element& stopper = h.scene().require("stopper");
    Look look = stopper.look();
    look.text = c.text;
    stopper.setLook(look);
    testing::internal::CaptureStderr();
    out.draw(h);
    h.platform.frame();
    out.draw(h);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("looppads: cannot draw the text of element 'stopper', \"", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(" pixels"), std::string::npos) << "the reason: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once: " << said;
  }
}

}  // namespace
}  // namespace pads
