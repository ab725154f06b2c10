// A jam recorded on one toy, shared as a link and played on another: the same sound sample for
// sample and the same screen, step by step.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "jam/JamLink.h"
#include "jam/JamToy.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::kStepMs;
using testing_support::Toy;

// A lively jam by touch and key: pads, the volume view with a knob dragged, a stutter, a key's
// switch, a kick, a random mix, RESTART, a skin step, the key overlay, Enter, the key
// recorder's playback and the song maker.
std::map<int, std::function<void(Toy&)>> script() {
  std::map<int, std::function<void(Toy&)>> s;
  s[0] = [](Toy& r) { r.h.touchPad(5); };
  s[37] = [](Toy& r) { r.h.touchPad(12); };
  s[80] = [](Toy& r) { r.key(90, 'z'); };  // pad 10, by volume alone
  s[121] = [](Toy& r) { r.h.touch("vcontrol"); };
  s[150] = [](Toy& r) {
    const Rect k = r.h.pad(5).knob->screenRect();
    r.h.platform.pointerDown(Scene::kMouse, k.x + k.w / 2, k.y + k.h / 2);
  };
  for (int i = 1; i <= 6; ++i)
    s[150 + 7 * i] = [i](Toy& r) {
      const Rect k = r.h.pad(5).knob->screenRect();
      r.h.platform.pointerMove(Scene::kMouse, k.x + k.w / 2, k.y + k.h / 2 + 3.3 * (i % 3 + 1));
    };
  s[200] = [](Toy& r) {
    const Rect k = r.h.pad(5).knob->screenRect();
    r.h.platform.pointerUp(Scene::kMouse, k.x + k.w / 2, k.y + k.h / 2);
  };
  s[240] = [](Toy& r) { r.h.touch("studderControl"); };
  s[262] = [](Toy& r) { r.tapElement(*r.h.pad(12).blinker); };
  s[433] = [](Toy& r) { r.tapElement(*r.h.pad(12).blinkerstop); };
  s[470] = [](Toy& r) { r.key(191, '/'); };
  s[471] = [](Toy& r) { r.key(191, '/'); };
  s[520] = [](Toy& r) { r.h.touch("randommix"); };
  s[700] = [](Toy& r) { r.h.touch("syncer"); };
  s[745] = [](Toy& r) { r.h.touch("colorchange"); };
  s[760] = [](Toy& r) { r.h.touch("showkeys"); };
  s[800] = [](Toy& r) { r.h.touchPad(31); };
  s[905] = [](Toy& r) { r.key(13, '\r'); };  // Enter: stomp, all dark
  s[950] = [](Toy& r) { r.h.touchPad(7); };
  // The key recorder plays back the 'z' and the '/'s it recorded; the song maker picks its pads
  // and, 15 s on, picks again and switches off what it picked (the outcomes are in the jam).
  s[1000] = [](Toy& r) { r.h.touch("playarray"); };
  s[1100] = [](Toy& r) { r.h.touch("songgen"); };
  return s;
}

constexpr int kScriptSteps = 2700;

Toy& recorded() {
  static Toy* run = [] {
    auto* r = new Toy;
    // A device of its own rhythm: steps of 7 to 13 ms, blocks of 333 frames.
    r->stepsMs = {7, 13, 9, 11, 10};
    r->blockFrames = 333;
    const auto events = script();
    for (int t = 0; t < kScriptSteps; ++t) {
      const auto e = events.find(t);
      if (e == events.end())
        r->step(nullptr);
      else
        r->step([&] { e->second(*r); });
    }
    return r;
  }();
  return *run;
}

std::string sharedLink(Toy& r) {
  r.h.touch("sharey");
  r.h.touch("sharejam");
  const auto& shared = r.h.platform.system().shared;
  return shared.empty() ? "" : shared.back();
}

// The screens in the order shown, each once.
std::vector<std::string> shown(const std::vector<std::string>& screens) {
  std::vector<std::string> s;
  for (const std::string& screen : screens)
    if (s.empty() || s.back() != screen) s.push_back(screen);
  return s;
}

// Recorded on one rhythm of steps and blocks and played on another (a page's: 128-frame blocks,
// steps finer than any of the recording's), every change lands on its frame: the sound from the
// jam's restart is the same sample for sample, and the screen goes through the same pictures.
TEST(JamPlayback, APastedLinkPlaysTheSameSoundAndScreensOnAnotherRhythm) {
  Toy& original = recorded();
  const std::string link = sharedLink(original);
  ASSERT_EQ(link.rfind(std::string(settings::kJamPage) + "#jam=j1.", 0), 0u) << link;
  const Jam jam = original.h.app.jamRecorder().jam();
  std::cout << "link of " << original.sound.size() / 2 / 48000.0 << " s of play: " << link.size()
            << " characters, " << jam.size() << " actions\n";

  Toy replay;
  replay.stepsMs = {5};
  replay.blockFrames = 128;
  ASSERT_TRUE(replay.h.platform.system().linkText("have a listen: " + link + " !", true));
  const int64_t jamFrames = jam.back().frame + 48000;
  while (replay.h.app.jamPlayer().playing() || replay.all.size() / 2 < static_cast<size_t>(replay.h.app.jamPlayer().startFrame() + jamFrames))
    replay.step(nullptr);

  const auto from = [](const Toy& t, int64_t start) { return t.all.begin() + 2 * start; };
  const int64_t recordedAt = original.h.app.jamRecorder().startFrame();
  const int64_t playedAt = replay.h.app.jamPlayer().startFrame();
  ASSERT_GE(static_cast<int64_t>(original.all.size()) / 2, recordedAt + jamFrames);
  const std::vector<float> heard(from(original, recordedAt), from(original, recordedAt + jamFrames));
  const std::vector<float> played(from(replay, playedAt), from(replay, playedAt + jamFrames));
  size_t firstDifference = heard.size();
  for (size_t i = 0; i < heard.size() && firstDifference == heard.size(); ++i)
    if (played[i] != heard[i]) firstDifference = i;
  EXPECT_EQ(firstDifference, heard.size())
      << "frame " << firstDifference / 2 << " of the jam: " << played[firstDifference]
      << " against " << heard[firstDifference];
  // The replay's screens from the first the jam shows (before it, the toy waits for its sound).
  const std::vector<std::string> recordedScreens = shown(original.screens);
  std::vector<std::string> replayedScreens = shown(replay.screens);
  const auto first = std::find(replayedScreens.begin(), replayedScreens.end(), recordedScreens[0]);
  replayedScreens.erase(replayedScreens.begin(), first);
  EXPECT_EQ(replayedScreens, recordedScreens);
  // The song maker picked in the jam; the playback performs its picks and draws nothing itself.
  EXPECT_FALSE(original.h.platform.log().lines.empty());
  EXPECT_TRUE(replay.h.platform.log().lines.empty());
  float loudest = 0;
  for (float v : heard) loudest = std::max(loudest, std::abs(v));
  EXPECT_GT(loudest, 0.01f) << "the jam is heard";
}

// Of a jam's actions: its switches, and the frames anything falls on, as the page's tests read
// them ("frame kind pad value"). Two playbacks of one jam may keep different but equal steps on
// one frame (a stutter's tick and its stop on one frame are kept as the stop alone), never a
// switch or a frame moved.
struct Landings {
  std::vector<std::string> switches;
  std::set<int64_t> frames;
};

Landings landings(const std::vector<std::string>& actions) {
  Landings l;
  for (const std::string& a : actions) {
    std::istringstream in(a);
    int64_t frame = 0;
    int kind = 0;
    in >> frame >> kind;
    if (kind == static_cast<int>(JamKind::Switch)) l.switches.push_back(a);
    l.frames.insert(frame);
  }
  std::sort(l.switches.begin(), l.switches.end());
  return l;
}

std::vector<std::string> asText(const Jam& jam) {
  std::vector<std::string> out;
  for (const JamAction& a : jam) out.push_back(actionText(a));
  return out;
}

// A jam made by touch on a page in Chromium, played here in a desktop's blocks: every switch
// lands on the frame it was heard on there.
TEST(JamPlayback, AJamMadeOnThePageLandsOnTheSameFramesHere) {
  std::ifstream file(LOOPPADS_PAGE_JAM);
  const nlohmann::json made = nlohmann::json::parse(file);
  Toy replay;
  replay.blockFrames = 512;
  ASSERT_TRUE(replay.h.platform.system().linkText(
      std::string(settings::kJamPage) + "#jam=" + made["code"].get<std::string>(), true));
  for (int t = 0; t < 3000 && (replay.h.app.jamPlayer().playing() || !replay.started); ++t)
    replay.step(nullptr);
  ASSERT_FALSE(replay.h.app.jamPlayer().playing());
  // The last actions were performed a lead ahead of the sound: it catches up.
  for (int t = 0; t < 100; ++t) replay.step(nullptr);
  const Landings here = landings(asText(replay.h.app.jamRecorder().jam()));
  const Landings there = landings(made["actions"].get<std::vector<std::string>>());
  EXPECT_EQ(here.switches, there.switches);
  EXPECT_EQ(std::vector<int64_t>(here.frames.begin(), here.frames.end()),
            std::vector<int64_t>(there.frames.begin(), there.frames.end()));
}

TEST(JamPlayback, ATouchPlaysOnTopAndStopAllEndsThePlayback) {
  Toy& original = recorded();
  const std::string link = sharedLink(original);
  Toy replay;
  replay.h.platform.system().linkText(link, true);
  for (int t = 0; t < 100 && replay.h.pad(5).myVolume != 1; ++t) replay.step(nullptr);
  ASSERT_TRUE(replay.h.app.jamPlayer().playing());
  replay.step([&] { replay.h.touchPad(20); });
  EXPECT_EQ(replay.h.pad(20).myVolume, 1) << "live on top";
  EXPECT_EQ(replay.h.pad(5).myVolume, 1) << "the jam's pad sounds on";
  EXPECT_TRUE(replay.h.app.jamPlayer().playing());

  replay.step([&] { replay.h.touch("stopper"); });
  EXPECT_FALSE(replay.h.app.jamPlayer().playing());
  for (int t = 0; t < 100; ++t) replay.step(nullptr);
  EXPECT_EQ(replay.h.pad(12).myVolume, 0) << "what the jam did next does not come";
}

TEST(JamShare, SharingTellsWhatHappenedAndTheOfferedJamPlaysOnPlayJam) {
  AppHarness h;
  h.touch("sharey");
  h.touch("sharejam");
  EXPECT_TRUE(h.platform.system().shared.empty());
  EXPECT_TRUE(h.element("jamnotice").visible());
  EXPECT_EQ(h.element("jamnotice").text(), "Play some pads first: no jam to share yet.");
  EXPECT_FALSE(h.element("sharebox").visible()) << "the drop-down closes";

  h.touchPad(3);
  h.touch("sharey");
  h.touch("sharejam");
  ASSERT_EQ(h.platform.system().shared.size(), 1u);
  EXPECT_EQ(h.element("jamnotice").text(), "Jam link copied. Paste it to a friend!");
  h.platform.advance(JamShare::kNoticeMs);
  EXPECT_FALSE(h.element("jamnotice").visible()) << "the notice goes by itself";

  h.platform.system().shareResult = SystemServices::Shared::Sheet;
  h.touch("sharey");
  h.touch("sharejam");
  EXPECT_FALSE(h.element("jamnotice").visible()) << "the share sheet says it all";

  // The page opened from the link offers the jam; PLAY JAM plays it.
  AppHarness page;
  page.platform.system().linkText(h.platform.system().shared.front(), false);
  EXPECT_TRUE(page.element("playjam").visible());
  EXPECT_FALSE(page.app.jamPlayer().playing());
  page.touch("playjam");
  EXPECT_FALSE(page.element("playjam").visible());
  // The jam starts once the sound is seen to run, a lead ahead of it.
  for (int step = 0; step < 30 && page.pad(3).myVolume != 1; ++step) {
    page.platform.render(480, 480);
    page.platform.advance(10);
  }
  EXPECT_EQ(page.pad(3).myVolume, 1);
  EXPECT_TRUE(page.pad(3).gg->visible());
}

}  // namespace
}  // namespace pads
