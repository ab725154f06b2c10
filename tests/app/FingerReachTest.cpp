#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/AppHarness.h"

// How much of the screen a finger gets at each control of the real layouts, on the smallest
// phone each is drawn for (Scene::layoutFingertip: the desktop layout's 844 x 390 CSS px, the
// phone layout's 667 x 375). Through the centre of each control, across and down, the run of
// points where a finger takes it (Scene::fingerHitTest) is at least a fingertip long, in every
// screen that shows the control. A point takes one element only, so these runs never overlap
// another control's.

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::HarnessOptions;

// A control: the elements a finger takes it by (one, or a radio group's buttons), and where the
// runs across and down cross, below its centre (a pad's part that its knob leaves). Each run
// must be a fingertip long.
struct Control {
  std::vector<std::string> names;
  double dy = 0;
};

struct LayoutCase {
  const char* name;
  const char* file;
};

const LayoutCase kLayouts[] = {{"desktop", LOOPPADS_LAYOUT}, {"phone", LOOPPADS_PHONE_LAYOUT}};

std::vector<std::string> numbered(const std::string& base, int from, int to) {
  std::vector<std::string> names;
  for (int n = from; n <= to; ++n) names.push_back(base + (n == 1 && base == "volume_mc" ? "" : std::to_string(n)));
  return names;
}

class FingerReach : public testing::TestWithParam<LayoutCase> {
 protected:
  // The run of points through the centre of `c` (moved by its dy) where a finger takes one of its elements, along
  // x (across) or y (down): the points a quarter of a unit apart, each standing for a quarter.
  double run(const Control& c, bool across) {
    Rect box = h.element(c.names.front()).screenRect();
    for (const std::string& name : c.names) {
      const Rect r = h.element(name).screenRect();
      const double x = std::min(box.x, r.x), y = std::min(box.y, r.y);
      box = {x, y, std::max(box.x + box.w, r.x + r.w) - x, std::max(box.y + box.h, r.y + r.h) - y};
    }
    const double cx = box.x + box.w / 2, cy = box.y + box.h / 2 + c.dy;
    auto takes = [&](double t) {
      const Element* e = across ? h.scene().fingerHitTest(cx + t, cy) : h.scene().fingerHitTest(cx, cy + t);
      if (!e) return false;
      for (const std::string& name : c.names)
        if (e->name() == name) return true;
      return false;
    };
    constexpr double kStep = 0.25;
    double before = 0, after = 0;
    while (before < 1000 && takes(-before - kStep)) before += kStep;
    while (after < 1000 && takes(after + kStep)) after += kStep;
    return takes(0) ? before + after + kStep : 0;
  }

  void expectReach(const std::vector<Control>& controls, const char* screen) {
    for (const Control& c : controls) {
      for (const std::string& name : c.names) ASSERT_TRUE(h.element(name).shownOnScreen()) << name;
      EXPECT_GE(run(c, true), tip()) << screen << ": " << c.names.front() << " across";
      EXPECT_GE(run(c, false), tip()) << screen << ": " << c.names.front() << " down";
    }
  }

  static std::vector<Control> singles(const std::vector<std::string>& names) {
    std::vector<Control> out;
    for (const std::string& name : names) out.push_back({{name}});
    return out;
  }

  double tip() { return h.scene().layoutFingertip(); }

  AppHarness h{HarnessOptions{.interstitialArrives = false, .layout = GetParam().file}};
};

TEST_P(FingerReach, TheMainScreen) {
  std::vector<Control> controls = singles({"syncer", "stopper", "randommix", "songgen", "sharey",
                                           "happer31", "show", "showmenu", "vcontrol", "showkeys",
                                           "studderControl", "colorchange", "promoter2", "exiter"});
  controls.push_back({numbered("num", 2, 8)});
  for (const Control& pad : singles(numbered("happer", 1, 30))) controls.push_back(pad);
  expectReach(controls, "main");
}

TEST_P(FingerReach, TheScreensOverTheMainScreen) {
  // The recorder's buttons, the song maker's stop, the banner in the logo's place and the soft
  // keyboard's hide, as they come up.
  for (const char* name : {"playarray", "reset", "houseBanner"}) h.element(name).setVisible(true);
  h.element("logohead").setVisible(false);
  h.touch("songgen");
  h.touch("show");
  expectReach(singles({"playarray", "reset", "houseBanner", "stopgen", "hide", "randommix"}),
              "recorder, song, banner, keyboard");

  // The share box and the menu drop down over the rows below their buttons.
  h.touch("sharey");
  expectReach(singles({"facebookshare", "twittershare", "googleshare", "closeme", "sharey",
                       "syncer", "stopper"}),
              "share");
  h.touch("closeme");
  h.touch("showmenu");
  expectReach(singles({"play_mc", "moreapps_mc", "facebook_mc", "options_mc", "showmenu", "hide",
                       "exiter"}),
              "menu");
}

TEST_P(FingerReach, TheVolumeAndStutterViews) {
  h.touch("vcontrol");
  // A pad whose knob takes its outer part keeps a fingertip's height of toggle, reaching into
  // the band by what the knob takes.
  std::vector<Control> knobs = singles(numbered("volume_mc", 1, 31));
  for (int n = 1; n <= 30; ++n)
    knobs.push_back({{"happer" + std::to_string(n)}, n <= 15 ? 45.0 : -45.0});
  expectReach(knobs, "volume view");
  const Rect pad1 = h.element("happer1").screenRect();
  const double underPad1 = pad1.y + pad1.h + 20;
  EXPECT_EQ(h.scene().fingerHitTest(pad1.x + pad1.w / 2, underPad1), &h.element("happer1"));

  // Stutter strips show below and above the pads that sound, reaching into the band; the rows
  // and the banner next to those reaches keep theirs.
  h.touch("studderControl");
  for (int n : {1, 2, 8, 16, 17, 30}) h.touchPad(n);
  std::vector<Control> controls;
  for (int n : {1, 2, 8, 16, 17, 30})
    controls.push_back({{"studderHold.blinker" + std::to_string(n)}});
  h.element("houseBanner").setVisible(true);
  for (const Control& c : singles({"syncer", "stopper", "sharey", "show", "showmenu", "exiter",
                                   "houseBanner", "songgen", "happer31"}))
    controls.push_back(c);
  expectReach(controls, "stutter view");

  // Once the sliders go, so does that reach.
  h.touch("stopper");
  EXPECT_EQ(h.scene().fingerHitTest(pad1.x + pad1.w / 2, underPad1), nullptr);
}

TEST_P(FingerReach, TheInterstitial) {
  // The interstitial takes every touch: its buttons are all a finger gets of them.
  h.element("houseAd").setVisible(true);
  for (const char* name : {"houseAd.close", "houseAd.get"}) {
    const Rect r = h.element(name).screenRect();
    EXPECT_GE(r.w, tip()) << name;
    EXPECT_GE(r.h, tip()) << name;
  }
  expectReach(singles({"houseAd.close", "houseAd.get"}), "interstitial");
}

INSTANTIATE_TEST_SUITE_P(Layouts, FingerReach, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& layout) {
                           return std::string(layout.param.name);
                         });

}  // namespace
}  // namespace pads
