/*
 * Checks the generator that switches pads on by random choice and off again after a delay. A click
 * on songgen picks one pad from each of three parts and starts three timers, whose ticks go on
 * picking, each from its own part. Picks are logged as numbers counted from 1, so the tests
 * subtract 1 to index songpads, drumpads or extrapads. A pick also attaches an action to the pad's
 * offtimer, and the action stays attached after it has run or been stopped. Time is virtual and
 * the random source seeded, so due times can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "composer/ComposerHarness.h"
#include "platform/shared/time/Timer.h"
#include "support/PadOff.h"

namespace pads {
namespace {

using testing_support::ComposerHarness;
using testing_support::loopValue;
using testing_support::padIsOff;
using testing_support::partHolds;

int numberAt(const std::vector<std::string>& lines, size_t k) {
  // std::stoi alone would take "07" or "7x" as 7; writing the number back and comparing catches
  // both. A missing line makes at() throw, which fails the test.
  const int value = std::stoi(lines.at(k));
  EXPECT_EQ(lines.at(k), std::to_string(value)) << "a choice is written in plain decimal";
  return value;
}

// The choice written right after the `occurrence`-th line `heading`; 0 if there is none.
int choiceAfter(const std::vector<std::string>& lines, const std::string& heading, int occurrence) {
  // Ends one line early, since a heading on the last line has no choice after it. The count drops
  // only on a matching line, so occurrence 2 passes over the first match and reads the number
  // after the second.
  for (size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k] == heading && --occurrence == 0) return std::stoi(lines[k + 1]);
  return 0;
}

TEST(SongGenerator, OneClickFromIdleSwitchesOnOnePadOfEachPartAfterRestartingTheLoops) {
  ComposerHarness h;
  h.renderLeft(2000);
  const Playback before = h.pad(9).channel;
  h.clickSonggen();

  const std::vector<std::string>& lines = h.log();
  // Three picks write two lines each, a heading and then its number. The test has to stop here if
  // any is missing, as the lines are read by index below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "gen song 1 ");
  EXPECT_EQ(lines[2], "gen drums 1");
  EXPECT_EQ(lines[4], "gen song extras 1 ");
  const int song = songpads.at(static_cast<size_t>(numberAt(lines, 1) - 1));
  const int drum = drumpads.at(static_cast<size_t>(numberAt(lines, 3) - 1));
  const int extra = extrapads.at(static_cast<size_t>(numberAt(lines, 5) - 1));
  std::vector<int> expected{song, drum, extra};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(h.sounding(), expected);
  for (int p : expected) {
    EXPECT_TRUE(h.pad(p).starter) << p;
    EXPECT_TRUE(h.pad(p).g->visible()) << p;
    EXPECT_TRUE(h.pad(p).gg->visible()) << p;
    EXPECT_TRUE(h.pad(p).offtimer->running()) << p;
    EXPECT_EQ(h.pad(p).offtimer->attachedCount(), 1) << p;
  }
  EXPECT_FALSE(h.app.bank().restarter);
  EXPECT_FALSE(h.element("songgen").visible());
  EXPECT_TRUE(h.element("stopgen").visible());
  EXPECT_TRUE(h.generator().songtimer().running());
  EXPECT_TRUE(h.generator().drumtimer().running());
  EXPECT_TRUE(h.generator().extratimer().running());

  // All loops start again from their beginning, the three pads heard together on the beat
  // (past the first few ms, where the restart's own fades may sit).
  EXPECT_NE(h.pad(9).channel, before);
  const std::vector<float> out = h.renderLeft(4000);
  for (const Pad& p : h.app.bank().all())
    EXPECT_EQ(h.platform.mixer().position(p.channel), 4000) << p.number;
  // 960 frames are 20 ms at 48 kHz. From there on the output must be the plain sum of the three
  // loops at the same frame f, with every fade over. 4000 frames stay short of the 4800-frame
  // loop, so f needs no wrapping.
  for (int64_t f = 960; f < 4000; ++f) {
    const float sum = loopValue(song, f) + loopValue(drum, f) + loopValue(extra, f);
    ASSERT_NEAR(out[static_cast<size_t>(f)], sum, 1e-5f) << f;
  }
}

TEST(SongGenerator, TicksFirstComeAfter15And30And60Seconds) {
  ComposerHarness h;
  h.clickSonggen();
  const int64_t clicked = h.platform.clock().steadyMs();
  SongGenerator& g = h.generator();
  struct Moment {
    int64_t atMs;
    int song, extras, drums;
  };
  const Moment moments[] = {{14999, 0, 0, 0}, {15000, 1, 0, 0}, {29999, 1, 0, 0},
                            {30000, 2, 1, 0}, {59999, 3, 1, 0}, {60000, 4, 2, 1}};
  for (const Moment& m : moments) {
    // Advances to a moment counted from the click: from 14999 to 15000 that is 1 ms, so each pair
    // of rows brackets a tick.
    h.platform.advance(clicked + m.atMs - h.platform.clock().steadyMs());
    EXPECT_EQ(g.songtimer().currentCount(), m.song) << m.atMs;
    EXPECT_EQ(g.extratimer().currentCount(), m.extras) << m.atMs;
    EXPECT_EQ(g.drumtimer().currentCount(), m.drums) << m.atMs;
    EXPECT_EQ(h.count("gen songs 2"), static_cast<size_t>(m.song)) << m.atMs;
    EXPECT_EQ(h.count("gen songs extras 2"), static_cast<size_t>(m.extras)) << m.atMs;
    EXPECT_EQ(h.app.skins().i, 1 + m.song) << "each song tick steps the skin";
  }
}

TEST(SongGenerator, EachTickWritesItsLinesAndSwitchesOnAPadOfItsPart) {
  struct Case {
    const char* name;
    void (SongGenerator::*tick)();
    std::vector<std::string> heading;
    int parts;  // 0 song, 1 drums, 2 extras
  };
  const Case cases[] = {{"songtick", &SongGenerator::songtick, {"gen songs 2"}, 0},
                        {"drumtick", &SongGenerator::drumtick, {}, 1},
                        {"extratick", &SongGenerator::extratick, {"gen songs extras 2"}, 2}};
  for (const Case& c : cases) {
    ComposerHarness h;
    (h.generator().*c.tick)();
    std::vector<std::string> lines = h.log();
    ASSERT_EQ(lines.size(), c.heading.size() + 1) << c.name;
    // The number follows the headings, so their count is its index: 1 for songtick and extratick,
    // 0 for drumtick, which writes no heading.
    const int choice = numberAt(lines, c.heading.size());
    lines.pop_back();
    EXPECT_EQ(lines, c.heading) << c.name;
    const std::vector<int> on = h.sounding();
    ASSERT_EQ(on.size(), 1u) << c.name;
    const int expected = c.parts == 0   ? songpads.at(static_cast<size_t>(choice - 1))
                         : c.parts == 1 ? drumpads.at(static_cast<size_t>(choice - 1))
                                        : extrapads.at(static_cast<size_t>(choice - 1));
    EXPECT_EQ(on[0], expected) << c.name;
    EXPECT_EQ(h.app.skins().i, c.parts == 0 ? 2 : 1) << c.name;
  }
}

TEST(SongGenerator, APadChosenAgainWhileItsAutoOffIsPendingGoesOffAtTheFirstDueTime) {
  struct Case {
    int pad;
    int64_t delayMs;
  };
  for (const Case c : {Case{5, 15000}, Case{3, 30000}, Case{11, 60000}, Case{31, 30000}}) {
    ComposerHarness h;
    SongGenerator& g = h.generator();
    Pad& p = h.pad(c.pad);
    EXPECT_EQ(p.offtimer->delayMs(), c.delayMs) << c.pad;
    g.genpadon(c.pad);
    h.platform.advance(c.delayMs / 3);
    g.genpadon(c.pad);
    g.genpadon(c.pad);
    EXPECT_EQ(p.offtimer->attachedCount(), 3) << c.pad;
    // Runs to 1 ms before the first pick's due time. For pad 5, 5000 ms have gone and 9999 more
    // make 14999: the two later picks attached actions but did not move the 15000 ms deadline.
    h.platform.advance(c.delayMs - c.delayMs / 3 - 1);
    EXPECT_FALSE(p.hup) << c.pad;
    h.platform.advance(1);
    EXPECT_TRUE(padIsOff(p));

    // Chosen again once fired: the full delay again, and every action attached so far runs.
    g.genpadon(c.pad);
    h.platform.advance(c.delayMs - 1);
    EXPECT_FALSE(p.hup) << c.pad;
    h.platform.advance(1);
    EXPECT_TRUE(p.hup) << c.pad;
    // Each pick of pad 11 attached an action that writes this line when it runs. Three ran at the
    // first firing and, with the fourth pick's added, four at the second.
    EXPECT_EQ(h.count("gen drums 1"), c.pad == 11 ? 3u + 4u : 0u) << c.pad;
  }
}

TEST(SongGenerator, LeavesTheStutterButtonsAsTheyWereAndSwitchesOffAPadTheUserSwitchedOn) {
  ComposerHarness h;
  h.touchPad(7);  // on by touch: its stutter start button is ready
  ASSERT_TRUE(h.pad(7).blinker->visible());
  h.generator().genpadon(7);
  h.generator().genpadon(8);  // idle until now: no stutter button appears
  EXPECT_TRUE(h.pad(7).blinker->visible());
  EXPECT_FALSE(h.pad(8).blinker->visible());
  h.platform.advance(15000);
  EXPECT_TRUE(h.pad(7).hup) << "the auto-off switches it off";
  EXPECT_TRUE(h.pad(7).blinker->visible()) << "and leaves its stutter button";
  h.touchPad(8);  // the user switches it off before its auto-off
  h.touchPad(8);  // and on again: the auto-off still switches it off
  h.platform.advance(15000);
  EXPECT_TRUE(h.pad(8).hup);
}

// Finds a seed whose click and whose re-roll at `atMs` choose the same pad of one part, and
// returns the harness advanced to that moment together with the pad. `choice` reads a choice
// from the log lines since the given start (the click's own, or the re-roll's).
template <typename Choice>
std::pair<std::unique_ptr<ComposerHarness>, int> sameChoiceAt(int64_t atMs, Choice choice) {
  auto h = std::make_unique<ComposerHarness>();
  for (uint64_t seed = 1; seed < 500; ++seed) {
    h->touch("stopper");  // every generator timer back to the start
    // Seeded after the stop and right before the click, so that the seed settles the click's picks
    // and the re-rolls alike. One app serves all the seeds and its log keeps growing, hence the
    // recorded lengths.
    h->app.random().seed(seed);
    const size_t clicked = h->log().size();
    h->clickSonggen();
    // Has to be read before the clock moves on: the drum test reads the generator's current
    // number, which the re-roll overwrites.
    const int first = choice(*h, clicked, true);
    const size_t before = h->log().size();
    h->platform.advance(atMs);
    if (choice(*h, before, false) == first) return {std::move(h), first};
  }
  ADD_FAILURE() << "no seed chooses the same pad twice";
  return {nullptr, 0};
}

TEST(SongGenerator, APadChosenAgainAsItsAutoOffFallsDueSoundsItsFullTimeAgain) {
  // Drums: the auto-off of the click's pad falls due with the first drum tick.
  auto [drums, drumPad] = sameChoiceAt(60000, [](ComposerHarness& h, size_t, bool) {
    return drumpads.at(static_cast<size_t>(h.generator().randomnumber5 - 1));
  });
  ASSERT_TRUE(drums);
  // The pad's auto-off and the tick that picks it again share this moment, and the auto-off has to
  // run first. In the other order the pick would find the timer still pending and leave it, and
  // the auto-off would then silence the pad just picked.
  EXPECT_FALSE(drums->pad(drumPad).hup) << "it went off, then came in again";
  EXPECT_TRUE(drums->pad(drumPad).offtimer->running());
  drums->platform.advance(59999);
  EXPECT_FALSE(drums->pad(drumPad).hup) << "for a whole 60 s";

  // Song: the auto-off of the click's pad falls due with the second song tick.
  auto [song, songPad] = sameChoiceAt(30000, [](ComposerHarness& h, size_t from, bool click) {
    // The log read after the click holds two song ticks, at 15 s and at 30 s; the second is the
    // one that meets the auto-off.
    const int c = click ? choiceAfter(h.logFrom(from), "gen song 1 ", 1)
                        : choiceAfter(h.logFrom(from), "gen songs 2", 2);
    return c == 0 ? 0 : songpads.at(static_cast<size_t>(c - 1));
  });
  ASSERT_TRUE(song);
  EXPECT_FALSE(song->pad(songPad).hup);
  EXPECT_TRUE(song->pad(songPad).offtimer->running());
}

TEST(SongGenerator, StopAllStopsAndResetsEveryGeneratorTimerWhicheverButton) {
  for (const char* button : {"stopgen", "stopper"}) {
    ComposerHarness h;
    SongGenerator& g = h.generator();
    h.clickSonggen();
    h.platform.advance(20000);
    int attached = 0;
    for (const Pad& p : h.app.bank().all()) attached += p.offtimer->attachedCount();
    h.touch(button);

    for (const Pad& p : h.app.bank().all()) {
      EXPECT_FALSE(p.offtimer->running()) << button << " " << p.number;
      EXPECT_EQ(p.offtimer->currentCount(), 0) << button << " " << p.number;
    }
    for (Timer* t : {&g.songtimer(), &g.drumtimer(), &g.extratimer()}) {
      EXPECT_FALSE(t->running()) << button;
      EXPECT_EQ(t->currentCount(), 0) << button;
    }
    EXPECT_TRUE(h.element("songgen").visible()) << button;
    EXPECT_FALSE(h.element("stopgen").visible()) << button;
    EXPECT_TRUE(h.sounding().empty()) << button;
    int attachedAfter = 0;
    for (const Pad& p : h.app.bank().all()) attachedAfter += p.offtimer->attachedCount();
    EXPECT_EQ(attachedAfter, attached) << "nothing is detached";

    const size_t lines = h.log().size();
    h.platform.advance(600000);
    EXPECT_EQ(h.log().size(), lines) << button << ": no tick and no auto-off follow";
    EXPECT_TRUE(h.sounding().empty()) << button;

    // The next click counts every delay in full from itself.
    h.platform.advance(4321);
    // This click comes about 624.3 s after the first, off the old timers' beat. A song timer still
    // running from then would tick at 630 s, some 5.7 s from now, and break the zero count
    // expected at 14999 ms.
    h.clickSonggen();
    const int extraPad = extrapads.at(static_cast<size_t>(g.randomnumber - 1));
    h.platform.advance(14999);
    EXPECT_EQ(g.songtimer().currentCount(), 0) << button;
    EXPECT_FALSE(h.pad(extraPad).hup) << button;
    h.platform.advance(1);
    EXPECT_EQ(g.songtimer().currentCount(), 1) << button;
    EXPECT_TRUE(h.pad(extraPad).hup) << button;
    // The steps add up from the click: 15000 + 14999 is 1 ms before the extras' first tick at 30
    // s, and the 29999 further down ends 1 ms before the drums' at 60 s.
    h.platform.advance(14999);
    EXPECT_EQ(g.extratimer().currentCount(), 0) << button;
    h.platform.advance(1);
    EXPECT_EQ(g.extratimer().currentCount(), 1) << button;
    h.platform.advance(29999);
    EXPECT_EQ(g.drumtimer().currentCount(), 0) << button;
    h.platform.advance(1);
    EXPECT_EQ(g.drumtimer().currentCount(), 1) << button;
  }
}

TEST(SongGenerator, ARandomMixStopsTheSongReRollWhileDrumsAndExtrasGoOn) {
  ComposerHarness h;
  SongGenerator& g = h.generator();
  h.clickSonggen();
  h.platform.advance(20000);
  h.touch("randommix");
  EXPECT_TRUE(h.element("songgen").visible());
  EXPECT_FALSE(h.element("stopgen").visible());
  EXPECT_FALSE(g.songtimer().running());
  EXPECT_EQ(g.songtimer().currentCount(), 1) << "stopped, not reset";
  const int skin = h.app.skins().i;

  h.platform.advance(600000);  // to 620 s
  EXPECT_EQ(h.count("gen songs 2"), 1u);
  EXPECT_EQ(h.app.skins().i, skin);
  // Counted from the first click, 620 s hold 20 whole intervals of 30 s and 10 of 60 s, so the mix
  // has not disturbed these two timers.
  EXPECT_EQ(g.extratimer().currentCount(), 20);
  EXPECT_EQ(h.count("gen songs extras 2"), 20u);
  EXPECT_EQ(g.drumtimer().currentCount(), 10);

  // A click in this state starts the song re-roll afresh; drums and extras keep their phase.
  h.clickSonggen();
  h.platform.advance(10000);
  EXPECT_EQ(g.extratimer().currentCount(), 21) << "due at 630 s, as before";
  h.platform.advance(5000);
  // 15 s after the second click the count goes from 1 to 2, since the mix stopped this timer
  // without clearing it. The drums stay at 10 because their next tick is due at 660 s and this is
  // 635 s.
  EXPECT_EQ(g.songtimer().currentCount(), 2);
  EXPECT_EQ(g.drumtimer().currentCount(), 10);
}

}  // namespace
}  // namespace pads
