#include <gtest/gtest.h>

#include <set>

#include "keys/KeyMap.h"
#include "keys/KeysFixture.h"
#include "support/PadOff.h"

namespace pads {
namespace {

using keys_testing::AppHarness;
using keys_testing::effectOf;
using keys_testing::kBdLevel;
using keys_testing::kOneShotFrames;
using keys_testing::kStompLevel;
using keys_testing::levelSounds;
using keys_testing::padsLevel;
using keys_testing::press;
using testing_support::padIsOff;

// A key-down, its key code and character code, and what it changes with pad 6 switched on by
// touch beforehand (lit, its starter set, the loops restarted by that first touch).
struct KeyCase {
  const char* name;
  KeyEvent key;
  const char* effect;
};

class KeyMapRows : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapRows, DoWhatTheirRowSays) {
  AppHarness h(levelSounds());
  h.touchPad(6);
  EXPECT_EQ(effectOf(h, [&] { h.platform.keyDown(GetParam().key); }), GetParam().effect);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapRows,
    testing::Values(
        KeyCase{"A", {65, 'a'}, "pad 1 on"}, KeyCase{"S", {83, 's'}, "pad 2 on"},
        KeyCase{"D", {68, 'd'}, "pad 3 on"}, KeyCase{"F", {70, 'f'}, "pad 4 on"},
        KeyCase{"G", {71, 'g'}, "pad 5 on"}, KeyCase{"H", {72, 'h'}, "pad 6 off"},
        KeyCase{"J", {74, 'j'}, "pad 7 on"}, KeyCase{"K", {75, 'k'}, "pad 8 on"},
        KeyCase{"L", {76, 'l'}, "pad 9 on"}, KeyCase{"Z", {90, 'z'}, "pad 10 on"},
        KeyCase{"X", {88, 'x'}, "pad 11 on"}, KeyCase{"C", {67, 'c'}, "pad 12 on"},
        KeyCase{"V", {86, 'v'}, "pad 13 on"}, KeyCase{"B", {66, 'b'}, "pad 14 on"},
        KeyCase{"N", {78, 'n'}, "pad 15 on"}, KeyCase{"M", {77, 'm'}, "pad 16 on"},
        KeyCase{"Comma", {188, ','}, "pad 17 on"}, KeyCase{"Period", {190, '.'}, "pad 18 on"},
        KeyCase{"Q", {81, 'q'}, "pad 19 on"}, KeyCase{"W", {87, 'w'}, "pad 20 on"},
        KeyCase{"E", {69, 'e'}, "pad 21 on"}, KeyCase{"R", {82, 'r'}, "pad 22 on"},
        KeyCase{"T", {84, 't'}, "pad 23 on"}, KeyCase{"Y", {89, 'y'}, "pad 24 on"},
        KeyCase{"U", {85, 'u'}, "pad 25 on"}, KeyCase{"I", {73, 'i'}, "pad 26 on"},
        KeyCase{"O", {79, 'o'}, "pad 27 on"}, KeyCase{"One", {49, '1'}, "pad 28 on"},
        KeyCase{"Two", {50, '2'}, "pad 29 on"}, KeyCase{"Three", {51, '3'}, "pad 30 on"},
        KeyCase{"Four", {52, '4'}, "pad 31 on"}, KeyCase{"Slash", {191, '/'}, "bd"},
        KeyCase{"Semicolon", {186, ';'}, "bd"},
        KeyCase{"Enter", {13, 13}, "pad 6 off unlit 6 unstarted 6 stomp"},
        KeyCase{"Space", {32, ' '}, "restart"},
        // Shift and Caps Lock change the character, not the key code.
        KeyCase{"ShiftA", {65, 'A'}, "pad 1 on"}, KeyCase{"ShiftComma", {188, '<'}, "pad 17 on"},
        KeyCase{"ShiftOne", {49, '!'}, "pad 28 on"},
        // Keys in no row.
        KeyCase{"P", {80, 'p'}, ""}, KeyCase{"Five", {53, '5'}, ""},
        KeyCase{"LeftBracket", {219, '['}, ""}, KeyCase{"Tab", {9, 9}, ""},
        KeyCase{"Left", {37, 0}, ""}, KeyCase{"Up", {38, 0}, ""}, KeyCase{"Right", {39, 0}, ""},
        KeyCase{"Down", {40, 0}, ""}, KeyCase{"Shift", {16, 0}, ""}, KeyCase{"None", {0, 0}, ""}),
    [](const testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(KeyToggle, SwitchesByVolumeAloneLeavingLitLayersStarterAndRestarter) {
  AppHarness h(levelSounds());
  h.renderLeft(1000);
  press(h, 65, 'a');
  const Pad& one = h.pad(1);
  EXPECT_FALSE(one.hup);
  EXPECT_EQ(one.myVolume, 1);
  EXPECT_EQ(one.myTransform.volume, 1);
  EXPECT_FALSE(one.g->visible());
  EXPECT_FALSE(one.gg->visible());
  EXPECT_FALSE(one.starter);
  EXPECT_TRUE(h.app.bank().restarter) << "a key never restarts the loops";
  EXPECT_EQ(h.platform.mixer().position(one.channel), 1000) << "and no loop was restarted";
  press(h, 65, 'a');
  EXPECT_TRUE(one.hup);
  EXPECT_EQ(one.myTransform.volume, 0);
  EXPECT_FALSE(one.starter);

  // The next touch still does the restart; its key then silences the pad but leaves it lit,
  // its starter and its stutter button as the touch made them.
  h.touchPad(5);
  EXPECT_FALSE(h.app.bank().restarter);
  EXPECT_LT(h.platform.mixer().position(h.pad(5).channel), 1000);
  press(h, 71, 'g');
  const Pad& five = h.pad(5);
  EXPECT_TRUE(five.hup);
  EXPECT_EQ(five.myTransform.volume, 0);
  EXPECT_TRUE(five.starter);
  EXPECT_TRUE(five.g->visible());
  EXPECT_TRUE(five.gg->visible());
  EXPECT_TRUE(five.blinker->visible());
  // A touch switches a pad that a key switched on off again.
  press(h, 74, 'j');
  h.touchPad(7);
  EXPECT_TRUE(h.pad(7).hup);
  EXPECT_FALSE(h.pad(7).starter);
}

TEST(KeyToggle, TheSwitchIsHeardFromTheNextAudioBlockAndAHeldKeyRepeats) {
  AppHarness h(levelSounds());
  EXPECT_EQ(h.renderLeft(1000).back(), 0);
  h.platform.keyDown({90, 'z'});
  const std::vector<float> block = h.renderLeft(256);
  EXPECT_FLOAT_EQ(block.back(), 0.010f) << "pad 10 at full within the block";
  // Key repeat: every further key-down of the held key switches again.
  h.platform.keyDown({90, 'z'});
  EXPECT_TRUE(h.pad(10).hup);
  h.platform.keyDown({90, 'z'});
  EXPECT_FALSE(h.pad(10).hup);
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), 0.010f);
}

TEST(KeyEnter, SilencesEveryPadHidesEveryLitLayerAndStomps) {
  AppHarness h(levelSounds());
  h.touchPad(3);        // lit, starter, stutter button ready
  press(h, 71, 'g');    // pad 5 by key
  h.touch("vcontrol");  // the volume view open: its frame update applies slider levels
  h.platform.frame();
  press(h, 13, 13);
  for (const Pad& p : h.app.bank().all()) EXPECT_TRUE(padIsOff(p));
  EXPECT_FALSE(h.app.bank().restarter) << "left as the touch set it";
  EXPECT_TRUE(h.pad(3).blinker->visible()) << "the stutter buttons are left alone";
  EXPECT_TRUE(h.app.volumeView().open());
  h.platform.frame();  // no slider raises a pad again: every starter is clear
  const std::vector<float> out = h.renderLeft(kOneShotFrames + 512);
  EXPECT_FLOAT_EQ(out[kOneShotFrames - 1], kStompLevel) << "stomp once, over silent pads";
  EXPECT_EQ(out.back(), 0);

  // With nothing sounding, Enter still stomps.
  press(h, 13, 13);
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), kStompLevel);
}

TEST(KeySpace, RestartsAllLoopsTogetherKeepingWhatSounds) {
  AppHarness h(levelSounds());
  h.touchPad(3);
  press(h, 74, 'j');  // pad 7 by key
  h.renderLeft(1500);
  press(h, 32, ' ');
  const std::vector<float> out = h.renderLeft(512);
  for (const Pad& p : h.app.bank().all())
    EXPECT_EQ(h.platform.mixer().position(p.channel), 512) << "loop " << p.number;
  EXPECT_FLOAT_EQ(out.back(), 0.003f + 0.007f) << "pads 3 and 7 sound on, the others not";
  EXPECT_FALSE(h.pad(3).hup);
  EXPECT_FALSE(h.pad(7).hup);
  EXPECT_TRUE(h.pad(3).starter);
  EXPECT_FALSE(h.pad(7).starter);
  EXPECT_FALSE(h.app.bank().restarter);
}

TEST(KeyOneShots, OverlapUpToTheMixersVoicesAndADroppedStartIsCounted) {
  AppHarness h(levelSounds());
  press(h, 191, '/');
  press(h, 186, ';');
  press(h, 191, '/');
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), 3 * kBdLevel) << "three bd at once";
  for (const Pad& p : h.app.bank().all()) EXPECT_TRUE(p.hup);
  h.renderLeft(kOneShotFrames);
  EXPECT_EQ(h.platform.mixer().droppedStarts(), 0u);

  // Far more presses than voices in one go: the extra starts are dropped and counted.
  for (int k = 0; k < 200; ++k) press(h, 191, '/');
  EXPECT_GT(h.platform.mixer().droppedStarts(), 0u);
  const uint64_t dropped = h.platform.mixer().droppedStarts();
  // They play out, and the bus lets go of their sum (the leveller's return: at most 10 s).
  h.renderLeft(10 * kSampleRate);
  // Then keys play and switch as before.
  press(h, 191, '/');
  press(h, 65, 'a');
  EXPECT_FLOAT_EQ(h.renderLeft(256).back(), kBdLevel + 0.001f);
  EXPECT_EQ(h.platform.mixer().droppedStarts(), dropped);
}

TEST(KeyOverlay, ShowsEachPadsKeyOverItAndLetsTouchesThrough) {
  AppHarness h(levelSounds());
  Element& keyss = h.element("keyss");
  EXPECT_FALSE(keyss.visible());
  EXPECT_FALSE(keyss.mouseEnabled());
  h.touch("showkeys");
  EXPECT_TRUE(keyss.shownOnScreen());

  std::set<int> padsWithKeys;
  for (const KeyRow& row : keyMap()) {
    if (row.effect.kind != KeyEffect::Kind::Toggle) continue;
    const int n = row.effect.pad;
    EXPECT_TRUE(padsWithKeys.insert(n).second) << "pad " << n << " has two keys";
    const Element& badge = h.element("keyss.key" + std::to_string(n));
    EXPECT_EQ(badge.look().text, row.key) << "the overlay shows pad " << n << "'s key";
    EXPECT_TRUE(badge.shownOnScreen());
    // A touch on the key's letter reaches the pad under it.
    const Rect r = badge.screenRect();
    EXPECT_EQ(h.scene().hitTest(r.x + r.w / 2, r.y + r.h / 2), h.pad(n).happer) << n;
  }
  EXPECT_EQ(padsWithKeys.size(), static_cast<size_t>(kPadCount)) << "every pad has a key";

  h.touchPad(12);
  EXPECT_FALSE(h.pad(12).hup) << "touched through the overlay";
  h.touch("showkeys");
  EXPECT_FALSE(keyss.visible());
}

}  // namespace
}  // namespace pads
