// The UI monkey: random input for the whole app on the headless platform, through the shared
// input routing, with what a hostile system may send: positions that are not finite or far
// beyond any screen, fingers whose lift never comes, cancels, lost focus, trips to the
// background, random keys and time, frames and sound, and the draw list made now and then.
// After each event every element's position and every pad's volume must be finite; anything
// else a sanitizer build reports.
//
// Usage: ui_monkey SEED EVENTS. Exits 0 when clean, 1 with the seed and event where it broke.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/shared/steps/InputRouter.h"
#include "platform/shared/screen/DrawList.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::HarnessOptions;

// A draw target that keeps nothing: the draw list does all its own work for it.
class NullTarget final : public DrawTarget {
 public:
  float measure(std::string_view line, int pixels, bool) override {
    return static_cast<float>(line.size()) * static_cast<float>(pixels) * 0.6f;
  }
  void shapeChanged(int, const ShapeImage&, const uint32_t*) override {}
  void shapeGone(int) override {}
  void textChanged(int, std::string_view) override {}
};

class Monkey {
 public:
  explicit Monkey(uint32_t seed) : random_(seed) { restart(); }

  // One random event; returns what is wrong after it, or nothing.
  std::string step() {
    if (harness_->platform.system().ending()) restart();
    const int pick = below(1000);
    if (pick < 300) {
      finger();
    } else if (pick < 480) {
      mouse();
    } else if (pick < 500) {
      router_->fingerCancelled(0, below(10));
    } else if (pick < 505) {
      router_->cancelAll();  // the window lost the focus
    } else if (pick < 510) {
      const int64_t still = below(10);
      router_->endLostFingers([still](int64_t, int64_t f) { return f < still; });
    } else if (pick < 512) {
      background_ = !background_;
      if (background_) router_->cancelAll();
      harness_->platform.setInBackground(background_);
    } else if (pick < 650) {
      key();
    } else if (pick < 780) {
      harness_->platform.advance(below(300));
    } else if (pick < 950) {
      harness_->platform.frame();
    } else if (pick < 955) {
      resize();
    } else if (pick < 990) {
      list_->update(harness_->scene(), Color{}, pixelView_, nullptr, nowMs(), target_);
    } else {
      harness_->platform.render(256 * (1 + below(4)));
    }
    return broken();
  }

 private:
  void restart() {
    router_.reset();
    // The desktop's layout or the phone's, from the intro or past it.
    HarnessOptions options{.pastIntro = below(4) != 0};
    if (below(2) == 0) options.layout = LOOPPADS_PHONE_LAYOUT;
    harness_ = std::make_unique<AppHarness>(options);
    background_ = false;
    list_ = std::make_unique<DrawList>();
    resize();
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // A window of a random size, or of no size at all (minimised).
  void resize() {
    const double w = below(20) == 0 ? 0 : 50 + below(3000),
                 h = below(20) == 0 ? 0 : 50 + below(2000);
    const Scene& scene = harness_->scene();
    view_ = Letterbox::fit(scene.width(), scene.height(), w, h);
    pixelView_ =
        Letterbox::fit(scene.width(), scene.height(), std::min(w, 640.0), std::min(h, 360.0));
    if (!router_) router_ = std::make_unique<InputRouter>(harness_->scene(), view_);
  }

  // Mostly inside the window, sometimes just outside, and now and then what no pointer has.
  double coordinate(double size) {
    const int pick = below(100);
    if (pick < 3) return std::numeric_limits<double>::quiet_NaN();
    if (pick < 5) return (pick & 1 ? 1 : -1) * std::numeric_limits<double>::infinity();
    if (pick < 7) return (pick & 1 ? 1e300 : -1e300);
    if (pick < 12) return std::uniform_real_distribution<double>(-size, 2 * size)(random_);
    return std::uniform_real_distribution<double>(0, std::max(size, 1.0))(random_);
  }
  Point point() { return {coordinate(view_.areaWidth), coordinate(view_.areaHeight)}; }

  // Fingers 0 to 9 go down, move and lift at random: many lifts never come.
  void finger() {
    const int64_t id = below(10);
    const int pick = below(10);
    if (pick < 3)
      router_->fingerDown(below(2), id, point());
    else if (pick < 8)
      router_->fingerMoved(below(2), id, point());
    else
      router_->fingerUp(below(2), id, point());
  }

  void mouse() {
    const int pick = below(10);
    if (pick < 2)
      router_->mouseButton(below(2) == 0, point());
    else if (pick < 9)
      router_->mouseMoved(point());
    else
      router_->mouseLeft();
  }

  void key() {
    static constexpr int kCodes[] = {13, 32, 48,  49,  50,  51,  52, 65, 68, 70, 81,  83,
                                     90, 95, 186, 188, 190, 191, 27, 8,  93, 0,  229, 1000};
    const int code = kCodes[below(std::size(kCodes))];
    const KeyEvent event{code, below(3) == 0 ? static_cast<unsigned>(below(0x11000)) : 0u};
    router_->key(below(2) == 0, event);
  }

  int64_t nowMs() { return harness_->platform.clock().steadyMs(); }

  std::string broken() {
    for (const Element* e : harness_->scene().drawOrder())
      if (!std::isfinite(e->x()) || !std::isfinite(e->y()) || !std::isfinite(e->opacity()))
        return "element '" + e->name() + "' left the finite numbers";
    for (int n = 1; n <= kPadCount; ++n)
      if (!std::isfinite(harness_->pad(n).myVolume))
        return "pad " + std::to_string(n) + "'s volume is not finite";
    return {};
  }

  std::mt19937 random_;
  std::unique_ptr<AppHarness> harness_;
  std::unique_ptr<InputRouter> router_;
  Letterbox view_, pixelView_;
  std::unique_ptr<DrawList> list_;
  NullTarget target_;
  bool background_ = false;
};

}  // namespace
}  // namespace pads

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ui_monkey SEED EVENTS\n");
    return 2;
  }
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const long events = std::strtol(argv[2], nullptr, 10);
  pads::Monkey monkey(seed);
  for (long k = 0; k < events; ++k) {
    if (const std::string wrong = monkey.step(); !wrong.empty()) {
      std::fprintf(stderr, "ui_monkey: seed %u, event %ld: %s\n", seed, k, wrong.c_str());
      return 1;
    }
  }
  std::printf("ui_monkey: seed %u: %ld events, clean\n", seed, events);
  return 0;
}
