#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "controls/SliderLevel.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

struct ControllerApp : AppHarness {
  void note(int note, int velocity = 100) {
    platform.midiIn({0x90, uint8_t(note), uint8_t(velocity)});
  }
  void control(int control, int value) { platform.midiIn({0xB0, uint8_t(control), uint8_t(value)}); }
  // The lights sent after a frame, note to velocity.
  std::map<int, int> lights() {
    platform.frame();
    return sent();
  }
  // The lights sent since the last look.
  std::map<int, int> sent() {
    std::map<int, int> out;
    for (const MidiMessage& m : platform.midi().sent) {
      EXPECT_EQ(m.kind, MidiMessage::Kind::NoteOn);
      EXPECT_EQ(m.channel, 0);
      out[m.number] = m.value;
    }
    platform.midi().sent.clear();
    return out;
  }
  std::vector<int> padsOn() {
    std::vector<int> on;
    for (const Pad& p : app.bank().all())
      if (!p.hup) on.push_back(p.number);
    return on;
  }
};

TEST(PadController, NotesOnTheMapToggleTheirPadsAsATouchDoes) {
  ControllerApp h;
  h.lights();
  h.note(36);  // the first switch-on restarts the loops, as a touch's does
  EXPECT_FALSE(h.app.bank().restarter);
  h.note(40);
  h.note(66);
  EXPECT_EQ(h.padsOn(), (std::vector<int>{1, 5, 31}));
  EXPECT_TRUE(h.pad(5).g->visible());
  EXPECT_EQ(h.pad(5).myTransform.volume, 1);

  // Note-offs, note-ons of velocity 0, notes outside the map: nothing.
  h.platform.midiIn({0x80, 36, 64, 0x90, 40, 0, 0x90, 35, 100, 67, 100, 0x99, 127, 1});
  EXPECT_EQ(h.padsOn(), (std::vector<int>{1, 5, 31}));
  EXPECT_EQ(h.lights(), (std::map<int, int>{{36, 127}, {40, 127}, {66, 127}}));

  h.note(40, 1);  // any velocity, on any channel
  h.platform.midiIn({0x9F, 66, 127});
  EXPECT_EQ(h.padsOn(), (std::vector<int>{1}));
  EXPECT_EQ(h.lights(), (std::map<int, int>{{40, 0}, {66, 0}}));
  EXPECT_TRUE(h.lights().empty()) << "a frame with no change sends nothing";
}

TEST(PadController, ControlChangesMoveTheKnobsOfTheOpenVolumeView) {
  ControllerApp h;
  h.control(5, 0);  // the view is closed: nothing moves
  EXPECT_DOUBLE_EQ(h.pad(5).knob->y(), knobHomeY(5));

  h.touch("vcontrol");
  h.touchPad(5);
  const Pad& p = h.pad(5);
  const struct {
    int value;
    double level;
  } cases[] = {{0, 0}, {127, 1}, {64, 64 / 127.0}};
  for (const auto& c : cases) {
    h.control(5, c.value);
    h.platform.frame();
    EXPECT_NEAR(sliderLevel(p), c.level, 1e-9) << c.value;
    EXPECT_NEAR(p.myTransform.volume, c.level, 1e-9) << c.value;
  }
  h.control(31, 0);
  EXPECT_NEAR(sliderLevel(h.pad(31)), 0, 1e-9);
  h.control(32, 0);  // outside the map
  EXPECT_NEAR(sliderLevel(h.pad(5)), 64 / 127.0, 1e-9);
}

TEST(PadController, LightsFollowEveryWayAPadSwitchesAndAConnectingControllerGetsThemAll) {
  ControllerApp h;
  EXPECT_TRUE(h.lights().empty());
  h.touchPad(2);
  EXPECT_EQ(h.lights(), (std::map<int, int>{{37, 127}}));
  h.platform.keyDown({'D', 'd'});  // pad 3 by key, switched without lighting its pad
  EXPECT_EQ(h.lights(), (std::map<int, int>{{38, 127}}));

  h.touch("songgen");
  const std::vector<int> afterSong = h.padsOn();
  std::map<int, int> expected;
  for (int pad : afterSong)
    if (pad != 2 && pad != 3) expected[35 + pad] = 127;
  EXPECT_EQ(h.lights(), expected) << "the song maker's picks";

  h.platform.midiConnected();
  const std::map<int, int> all = h.sent();
  ASSERT_EQ(all.size(), 31u);
  for (int pad = 1; pad <= 31; ++pad)
    EXPECT_EQ(all.at(35 + pad), h.pad(pad).hup ? 0 : 127) << pad;

  h.touch("stopper");
  std::map<int, int> dark;
  for (int pad : afterSong) dark[35 + pad] = 0;
  EXPECT_EQ(h.lights(), dark) << "stop-all";
}

// A flood of 10,000 notes in a second, in bursts between frames: every note is a switch, the
// loops stay in step and no pad is left in a state its notes do not give.
TEST(PadController, AFloodOfNotesLeavesEachPadAsItsNotesSay) {
  ControllerApp h;
  std::vector<int> count(32, 0);
  for (int frame = 0; frame < 60; ++frame) {
    std::vector<uint8_t> burst = {0x90};
    for (int i = 0; i < 10000 / 60; ++i) {
      const int pad = 1 + (frame * 7 + i * 13) % 31;
      ++count[pad];
      burst.push_back(uint8_t(35 + pad));
      burst.push_back(100);
    }
    h.platform.midiIn(burst);
    h.platform.advance(16);
    h.platform.frame();
  }
  for (int pad = 1; pad <= 31; ++pad) {
    EXPECT_EQ(!h.pad(pad).hup, count[pad] % 2 == 1) << pad;
    EXPECT_EQ(h.pad(pad).myTransform.volume, count[pad] % 2) << pad;
  }
  h.platform.midiConnected();
  for (const auto& [note, velocity] : h.sent())
    EXPECT_EQ(velocity, count[note - 35] % 2 ? 127 : 0) << note;
}

}  // namespace
}  // namespace pads
