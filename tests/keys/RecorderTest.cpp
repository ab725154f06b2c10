#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "keys/KeysFixture.h"

namespace pads {
namespace {

using keys_testing::AppHarness;
using keys_testing::effectOf;
using keys_testing::levelSounds;
using keys_testing::padsLevel;
using keys_testing::press;
using keys_testing::release;

// The recorder's view of the app.
struct RecorderHarness : AppHarness {
  RecorderHarness() : AppHarness(levelSounds()) {}
  Recorder& recorder() { return app.recorder(); }
  void advance(int64_t ms) { platform.advance(ms); }
  bool shown(const char* name) { return element(name).visible(); }
  double rec() { return element("rec").opacity(); }
  std::vector<double> delays() {
    std::vector<double> out;
    for (const RecordedKey& k : recorder().items) out.push_back(k.delay);
    return out;
  }
};

TEST(Recorder, StartsEmptyWithItsButtonsHidden) {
  RecorderHarness h;
  EXPECT_TRUE(h.recorder().items.empty());
  EXPECT_FALSE(h.recorder().lastKeystrokeTime.has_value());
  EXPECT_FALSE(h.shown("playarray"));
  EXPECT_FALSE(h.shown("reset"));
  EXPECT_EQ(h.rec(), 0);
}

TEST(Recorder, PlaysEachReleaseItsDelayAfterTheOneBefore) {
  RecorderHarness h;
  h.touchPad(9);  // sounding and lit when the recording begins
  h.advance(5000);
  press(h, 65, 'a');
  EXPECT_TRUE(h.shown("playarray"));
  EXPECT_EQ(h.rec(), 1);
  EXPECT_EQ(h.recorder().lastKeystrokeTime, static_cast<double>(h.platform.clock().steadyMs()));
  h.advance(250);
  press(h, 83, 's');
  h.advance(750);
  press(h, 68, 'd');
  EXPECT_EQ(h.delays(), (std::vector<double>{0, 250, 750}));
  EXPECT_EQ(h.recorder().items[1].code, static_cast<unsigned>('s'));
  h.advance(3000);

  h.touch("playarray");
  EXPECT_EQ(h.rec(), 0);
  EXPECT_FALSE(h.shown("reset")) << "shown from the first step on";
  for (const Pad& p : h.app.bank().all()) EXPECT_TRUE(p.hup) << "all silent first: " << p.number;
  EXPECT_TRUE(h.pad(9).g->visible()) << "silenced, still lit";
  EXPECT_TRUE(h.pad(9).starter);

  h.advance(0);
  EXPECT_FALSE(h.pad(1).hup) << "entry 0 right after the touch";
  EXPECT_TRUE(h.shown("reset"));
  h.advance(249);
  EXPECT_TRUE(h.pad(2).hup);
  h.advance(1);
  EXPECT_FALSE(h.pad(2).hup) << "entry 1 at 250 ms";
  h.advance(749);
  EXPECT_TRUE(h.pad(3).hup);
  h.advance(1);
  EXPECT_FALSE(h.pad(3).hup) << "entry 2 at 1000 ms";
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), 0.001f + 0.002f + 0.003f);
}

TEST(Recorder, AWallClockStepBetweenKeysKeepsTheirRhythm) {
  // The system's time set an hour on, or back, between two releases and again during the
  // playback: timed by the wall clock, the second key would play an hour late, or at once.
  for (const int64_t step : {int64_t{3600000}, int64_t{-3600000}}) {
    SCOPED_TRACE(step);
    RecorderHarness h;
    press(h, 65, 'a');
    h.advance(250);
    h.platform.clock().stepWall(step);
    press(h, 83, 's');
    EXPECT_EQ(h.delays(), (std::vector<double>{0, 250}));

    h.touch("playarray");
    h.advance(0);
    EXPECT_FALSE(h.pad(1).hup);
    h.platform.clock().stepWall(step);
    h.advance(249);
    EXPECT_TRUE(h.pad(2).hup) << "not at once";
    h.advance(1);
    EXPECT_FALSE(h.pad(2).hup) << "250 ms after the first";
  }
}

// A sound card whose clock runs 1% slow: musical time follows it, 1% behind the steady clock.
// The player's rhythm is kept in the player's time (the steady clock), and played back in the
// loops' time, as the timers run.
TEST(Recorder, KeepsTheRhythmInThePlayersTimeAndPlaysItInTheLoopsTime) {
  RecorderHarness h;
  HeadlessClock& clock = h.platform.clock();
  const int64_t start = clock.steadyMs();
  auto play = [&](int64_t ms) {  // the card takes a frame count a millisecond
    for (int64_t i = 0; i < ms; ++i) {
      clock.advance(1);
      clock.sound().follow(static_cast<double>(clock.steadyMs()), 1,
                           (clock.steadyMs() - start) * 48 * 99 / 100,
                           static_cast<double>(clock.steadyMs()));
      h.advance(0);
    }
  };
  play(20000);
  ASSERT_TRUE(clock.sound().following());
  const int64_t musicBefore = clock.musicMs();
  press(h, 65, 'a');
  play(1000);
  press(h, 83, 's');
  EXPECT_NEAR(static_cast<double>(clock.musicMs() - musicBefore), 990, 2) << "the loops' time";
  EXPECT_EQ(h.delays(), (std::vector<double>{0, 1000}));

  h.touch("playarray");
  h.advance(0);
  EXPECT_FALSE(h.pad(1).hup);
  play(1000);
  EXPECT_TRUE(h.pad(2).hup) << "1000 ms of the loops' time are 1010 of the steady clock";
  play(12);
  EXPECT_FALSE(h.pad(2).hup);
}

// A recorded character and what its playback step changes, with pad 6 switched on by touch
// after the playback silenced every pad and before the step runs.
struct NoteCase {
  const char* name;
  unsigned code;
  const char* effect;
};

class PlaybackMapRows : public testing::TestWithParam<NoteCase> {};

TEST_P(PlaybackMapRows, DoWhatTheirRowSays) {
  RecorderHarness h;
  release(h, GetParam().code);
  h.touch("playarray");
  h.touchPad(6);
  EXPECT_EQ(effectOf(h, [&] { h.advance(0); }), GetParam().effect);
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, PlaybackMapRows,
    testing::Values(NoteCase{"a", 'a', "pad 1 on"}, NoteCase{"A", 'A', "pad 1 on"},
                    NoteCase{"s", 's', "pad 2 on"}, NoteCase{"D", 'D', "pad 3 on"},
                    NoteCase{"f", 'f', "pad 4 on"}, NoteCase{"G", 'G', "pad 5 on"},
                    NoteCase{"h", 'h', "pad 6 off"}, NoteCase{"j", 'j', "pad 7 on"},
                    NoteCase{"K", 'K', "pad 8 on"}, NoteCase{"l", 'l', "pad 9 on"},
                    NoteCase{"z", 'z', "pad 10 on"}, NoteCase{"X", 'X', "pad 11 on"},
                    NoteCase{"c", 'c', "pad 12 on"}, NoteCase{"V", 'V', "pad 13 on"},
                    NoteCase{"b", 'b', "pad 14 on"}, NoteCase{"N", 'N', "pad 15 on"},
                    NoteCase{"m", 'm', "pad 16 on"}, NoteCase{"Comma", ',', "pad 17 on"},
                    NoteCase{"Period", '.', "pad 18 on"}, NoteCase{"q", 'q', "pad 19 on"},
                    NoteCase{"W", 'W', "pad 20 on"}, NoteCase{"e", 'e', "pad 21 on"},
                    NoteCase{"R", 'R', "pad 22 on"}, NoteCase{"t", 't', "pad 23 on"},
                    NoteCase{"Y", 'Y', "pad 24 on"}, NoteCase{"u", 'u', "pad 25 on"},
                    NoteCase{"I", 'I', "pad 26 on"}, NoteCase{"o", 'o', "pad 27 on"},
                    NoteCase{"Two", '2', "pad 29 on"}, NoteCase{"Three", '3', "pad 30 on"},
                    NoteCase{"Four", '4', "pad 31 on"}, NoteCase{"Slash", '/', "bd"},
                    NoteCase{"Semicolon", ';', "bd"}, NoteCase{"Space", ' ', "restart"},
                    // Where playback differs from live play: 1 switches pad 31 rather than 28, P
                    // switches 28 where live it does nothing, Enter silences by volume alone (pad 6
                    // stays lit, its starter set, no stomp), shifted punctuation has no row.
                    NoteCase{"One", '1', "pad 31 on"}, NoteCase{"p", 'p', "pad 28 on"},
                    NoteCase{"P", 'P', "pad 28 on"}, NoteCase{"Enter", 13, "pad 6 off"},
                    NoteCase{"Less", '<', ""}, NoteCase{"Greater", '>', ""},
                    NoteCase{"Question", '?', ""}, NoteCase{"Colon", ':', ""},
                    NoteCase{"Bang", '!', ""}, NoteCase{"At", '@', ""}, NoteCase{"Hash", '#', ""},
                    NoteCase{"Dollar", '$', ""},
                    // A key that types nothing, and characters of no row.
                    NoteCase{"NoCharacter", 0, ""}, NoteCase{"Five", '5', ""},
                    NoteCase{"UCircumflex", 0xDB, ""}, NoteCase{"Tab", 9, ""}),
    [](const testing::TestParamInfo<NoteCase>& row) { return std::string(row.param.name); });

TEST(Recorder, DuringAPlaybackReleasesAreNotRecordedAndPlayarrayIsDeafWhileKeysStillPlay) {
  RecorderHarness h;
  press(h, 65, 'a');
  h.advance(500);
  press(h, 83, 's');
  h.touch("playarray");
  h.advance(0);
  ASSERT_FALSE(h.pad(1).hup);

  press(h, 75, 'k');  // live play goes on
  EXPECT_FALSE(h.pad(8).hup);
  EXPECT_EQ(h.recorder().items.size(), 2u) << "not recorded";
  EXPECT_EQ(h.rec(), 0);
  h.touch("playarray");  // still shown, but answers nothing: pad 1 is not silenced again
  h.advance(0);
  EXPECT_FALSE(h.pad(1).hup);

  h.advance(500);
  EXPECT_FALSE(h.pad(2).hup) << "the last step";
  press(h, 68, 'd');
  EXPECT_EQ(h.recorder().items.size(), 3u) << "recording again after the last step";
  EXPECT_EQ(h.rec(), 1);
}

TEST(Recorder, TheRecordingGrowsAcrossPlaybacks) {
  RecorderHarness h;
  press(h, 65, 'a');
  h.advance(300);
  h.touch("playarray");
  h.advance(0);
  h.advance(2000);
  press(h, 83, 's');
  EXPECT_EQ(h.delays(), (std::vector<double>{0, 2300})) << "the playback's time included";

  h.touch("playarray");
  h.advance(0);
  EXPECT_FALSE(h.pad(1).hup);
  EXPECT_TRUE(h.pad(2).hup);
  h.advance(2299);
  EXPECT_TRUE(h.pad(2).hup);
  h.advance(1);
  EXPECT_FALSE(h.pad(2).hup) << "the whole list again, the new entry after its delay";
}

TEST(Recorder, ClearEmptiesTheRecordingAndReArms) {
  RecorderHarness h;
  h.advance(100);
  press(h, 65, 'a');
  const std::optional<double> last = h.recorder().lastKeystrokeTime;
  h.touch("playarray");
  h.advance(0);
  ASSERT_TRUE(h.shown("reset"));
  h.touch("reset");
  EXPECT_TRUE(h.recorder().items.empty());
  EXPECT_EQ(h.rec(), 0);
  EXPECT_FALSE(h.shown("reset"));
  EXPECT_FALSE(h.shown("playarray"));
  EXPECT_EQ(h.recorder().lastKeystrokeTime, last);
  EXPECT_FALSE(h.pad(1).hup) << "no pad changes";

  // Arming again, however often, connects each operation once.
  h.recorder().armrecorder();
  h.recorder().armrecorder();
  h.advance(400);
  release(h, 'b');
  EXPECT_EQ(h.delays(), (std::vector<double>{400})) << "counted from the release before";
  EXPECT_TRUE(h.shown("playarray"));
  EXPECT_EQ(h.rec(), 1);
  h.touch("playarray");
  h.advance(0);
  EXPECT_FALSE(h.pad(14).hup) << "played once, not switched on and off again";
}

TEST(Recorder, AClearDuringAPlaybackEndsIt) {
  RecorderHarness h;
  press(h, 65, 'a');
  h.advance(1000);
  press(h, 83, 's');
  h.touch("playarray");
  h.advance(0);
  h.advance(200);
  h.touch("reset");  // the step of 's' is scheduled for 1000 ms after the first
  h.advance(100);
  press(h, 68, 'd');  // a new recording, longer than the step's index
  h.advance(100);
  press(h, 70, 'f');
  ASSERT_EQ(h.recorder().items.size(), 2u);
  h.renderLeft(256);

  h.advance(600);  // the old step's time
  EXPECT_TRUE(h.pad(2).hup);
  EXPECT_FALSE(h.pad(3).hup) << "switched live";
  EXPECT_FALSE(h.pad(4).hup) << "switched live, not again by the old step";
  EXPECT_EQ(h.recorder().items.size(), 2u);

  // The new recording plays on its own.
  h.touch("playarray");
  h.advance(0);
  EXPECT_FALSE(h.pad(3).hup);
  EXPECT_TRUE(h.pad(4).hup);
  h.advance(100);
  EXPECT_FALSE(h.pad(4).hup);
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), padsLevel(h));
}

TEST(Recorder, AStepOutsideTheRecordingDoesNothing) {
  RecorderHarness h;
  release(h, 'a');
  for (int i : {1, 2, -1, 100000}) h.recorder().playNote(i);
  EXPECT_TRUE(h.pad(1).hup);
  EXPECT_FALSE(h.shown("reset"));

  // A playback of an empty recording only silences the pads and darkens rec.
  h.touch("reset");  // hidden: no effect
  h.recorder().clearrecording();
  h.touchPad(3);
  h.recorder().playback();
  EXPECT_TRUE(h.pad(3).hup);
  EXPECT_EQ(h.rec(), 0);
  h.advance(0);
  EXPECT_FALSE(h.shown("reset"));
  release(h, 'q');
  EXPECT_EQ(h.recorder().items.size(), 1u) << "still recording";
}

TEST(Recorder, AHundredThousandReleasesPlayThroughToTheEnd) {
  RecorderHarness h;
  // Letters only, in bursts: fifty releases in the same millisecond, then 5 ms on.
  constexpr int kReleases = 100000;
  const std::string letters = "asdfghjklzxcvbnmqwertyuio";
  std::array<int, kPadCount + 1> toggles{};
  for (int k = 0; k < kReleases; ++k) {
    if (k % 50 == 0) h.advance(5);
    const char c = letters[static_cast<size_t>(k * 7) % letters.size()];
    release(h, static_cast<unsigned>(c));
    ++toggles[static_cast<size_t>(playbackEffect(static_cast<unsigned>(c)).pad)];
  }
  ASSERT_EQ(h.recorder().items.size(), static_cast<size_t>(kReleases));

  h.touch("playarray");
  int64_t elapsed = 0;
  while (elapsed < 20000) {
    h.advance(5);
    h.renderLeft(240);  // the audio side keeps up
    elapsed += 5;
    if (h.platform.mixer().droppedStarts() != 0) break;
    // Recording again means the last step has run.
    release(h, 0);
    if (h.recorder().items.size() > static_cast<size_t>(kReleases)) break;
  }
  EXPECT_EQ(h.platform.mixer().droppedStarts(), 0u);
  EXPECT_EQ(h.recorder().items.size(), static_cast<size_t>(kReleases) + 1)
      << "the last step ran and re-armed the recorder after " << elapsed << " ms";
  for (int n = 1; n <= 27; ++n)
    EXPECT_EQ(h.pad(n).hup, toggles[static_cast<size_t>(n)] % 2 == 0) << "pad " << n;
}

}  // namespace
}  // namespace pads
