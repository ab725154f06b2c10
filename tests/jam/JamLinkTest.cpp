// The jam link: what goes in comes out, links that do not play say why in the player's words
// and leave the toy playing, and its length for jams of three and ten minutes.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "BuildSettings.h"
#include "jam/JamLink.h"
#include "jam/JamToy.h"

namespace pads {
namespace {

using testing_support::AppHarness;
using testing_support::Toy;

TEST(JamLink, EveryKindOfActionComesBackAsItWent) {
  const Jam jam = {
      {0, JamKind::Switch, 5, 3},
      {0, JamKind::Restart, 0, 0},
      {1, JamKind::Switch, 31, 1},
      {480, JamKind::Knob, 5, 11.1 + 5},             // on the grid from its home
      {480, JamKind::Knob, 20, 742.1 + 1.0 / 3},     // off it: kept exactly
      {481, JamKind::Knob, 1, -3.25},
      {481, JamKind::Level, 5, 0},
      {960, JamKind::Reset, 30, 0},
      {960, JamKind::StutterOn, 12, 0},
      {5000, JamKind::StutterOff, 12, 0},
      {5000, JamKind::StopAll, 0, 0},
      {5001, JamKind::Skin, 0, 6},
      {5001, JamKind::VolumeView, 0, 0},
      {5002, JamKind::StutterView, 0, 1},
      {5002, JamKind::KeysView, 0, 0},
      {5002, JamKind::KeysView, 0, 1},
      {5002, JamKind::StutterView, 0, 0},
      {5003, JamKind::Kick, 0, 0},
      {kMaxJamFrame, JamKind::Stomp, 0, 0},
  };
  const std::string code = encodeJam(jam);
  EXPECT_EQ(code.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.", 0),
            std::string::npos)
      << code;
  const DecodedJam back = decodeJam(code);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.jam, jam);
  EXPECT_TRUE(decodeJam(encodeJam({})).ok());
}

// A three-minute jam, about 300 actions, made the way a lively player makes one: pads, a random
// mix, RESTART, a skin, a key and, every 30 s, a stutter of nearly two seconds.
Jam livelyJam(Toy& toy, int minutes) {
  constexpr int kStepMs = 40;
  toy.stepsMs = {kStepMs};
  toy.keeps = false;
  const int steps = minutes * 60 * 1000 / kStepMs;
  int pad = 1;
  for (int t = 0; t < steps; ++t) {
    AppHarness& h = toy.h;
    std::function<void()> input;
    const int s = t % 750;  // every 30 s
    if (t % 15 == 0 && s < 600) {
      pad = pad % 30 + 7 % 30 + 1;
      input = [&h, n = (pad - 1) % 31 + 1] { h.touchPad(n); };
    } else if (s == 610) {
      input = [&h] { h.touch("randommix"); };
    } else if (s == 640) {
      input = [&h] { h.touch("syncer"); };
    } else if (s == 660) {
      input = [&h] { h.touch("colorchange"); };
    } else if (s == 680) {
      input = [&h] { h.platform.keyDown({191, '/'}); };
    } else if (s == 690 || s == 748) {
      input = [&h] { h.touch("studderControl"); };
    } else if (s == 695) {
      input = [&h] {
        if (!h.pad(3).gg->visible()) h.touchPad(3);
      };
    } else if (s == 700) {
      input = [&toy] { toy.tapElement(*toy.h.pad(3).blinker); };
    } else if (s == 745) {
      input = [&toy] { toy.tapElement(*toy.h.pad(3).blinkerstop); };
    }
    toy.step(input);
  }
  return toy.h.app.jamRecorder().jam();
}

TEST(JamLink, ALivelyThreeMinutesFitIn2000CharactersAndTenMinutesAreKept) {
  for (const int minutes : {3, 11}) {
    Toy toy;
    const Jam jam = livelyJam(toy, minutes);
    const std::string link = jamLink(settings::kJamPage, jam);
    std::cout << minutes << " minutes of play: " << jam.size() << " actions, a link of "
              << link.size() << " characters\n";
    ASSERT_FALSE(jam.empty());
    EXPECT_EQ(jam.front().frame, 0);
    EXPECT_LE(jam.back().frame, JamRecorder::kKeptFrames) << "the last ten minutes";
    if (minutes > 10) {
      EXPECT_GE(jam.back().frame, JamRecorder::kKeptFrames - 30 * 48000);
    }
    const DecodedJam back = decodeJam(findJam(link).code);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.jam, jam);
    if (minutes == 3) {
      EXPECT_GE(jam.size(), 280u);
      EXPECT_LE(link.size(), 2000u);
    }
  }
}

// A flood of switches, more than the ring holds: the ring wraps, folds its oldest, and the jam
// still runs in order up to the last switch.
TEST(JamLink, AFloodOfSwitchesWrapsTheRingAndKeepsTheNewestInOrder) {
  Toy toy;
  toy.keeps = false;
  constexpr int kPadsAStep = 8;
  const int steps = static_cast<int>(JamRecorder::kCapacity) * 5 / 4 / kPadsAStep;
  for (int t = 0; t < steps; ++t) {
    toy.step([&toy, t] {
      for (int i = 0; i < kPadsAStep; ++i) toy.h.touchPad((t * kPadsAStep + i) % kPadCount + 1);
    });
  }
  JamRecorder& recorder = toy.h.app.jamRecorder();
  EXPECT_LE(recorder.kept(), JamRecorder::kCapacity);
  EXPECT_GT(recorder.kept(), JamRecorder::kCapacity / 2);
  const Jam jam = recorder.jam();
  for (size_t i = 1; i < jam.size(); ++i) ASSERT_LE(jam[i - 1].frame, jam[i].frame) << i;
  const int lastPad = (steps * kPadsAStep - 1) % kPadCount + 1;
  EXPECT_EQ(jam.back().kind, JamKind::Switch);
  EXPECT_EQ(jam.back().pad, lastPad);
}

// A jam of 300 switches, as a link.
std::string aLink() {
  Jam jam;
  for (int i = 0; i < 300; ++i)
    jam.push_back({i * 28800, JamKind::Switch, static_cast<uint8_t>(i % 31 + 1), 3});
  return jamLink(settings::kJamPage, jam);
}

TEST(JamLink, ALinkThatDoesNotPlaySaysWhyAndTheToyPlaysOn) {
  const std::string good = aLink();
  const std::string damaged = "This jam link is damaged.";
  struct Case {
    std::string name, link, message;
  };
  std::vector<Case> cases;
  for (int tenth = 1; tenth <= 9; ++tenth)
    cases.push_back({"cut at " + std::to_string(tenth) + "0%",
                     good.substr(0, good.size() * tenth / 10), damaged});
  const size_t code = good.find("j1.") + 3;
  for (const size_t at : {code, code + 7, (code + good.size()) / 2, good.size() - 1}) {
    std::string changed = good;
    changed[at] = changed[at] == 'A' ? 'B' : 'A';
    cases.push_back({"one character changed at " + std::to_string(at), changed, damaged});
  }
  std::string twice = good;
  twice.insert(code, "A");
  cases.push_back({"one character more", twice, damaged});
  cases.push_back({"not base64", good.substr(0, code) + "%00/../etc", damaged});
  cases.push_back({"no jam after the mark", std::string(settings::kJamPage) + "#jam=", damaged});
  std::string later = good;
  later.replace(code - 3, 3, "j2.");
  cases.push_back({"a later version", later,
                   "This jam needs a newer version of the toy."});
  cases.push_back({"1 MB long", good + std::string(1 << 20, 'A'),
                   "This jam link is too long to be a jam."});

  AppHarness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(h.platform.system().linkText(c.link, true));
    EXPECT_TRUE(h.element("jamnotice").visible());
    EXPECT_EQ(h.element("jamnotice").text(), c.message);
    EXPECT_FALSE(h.app.jamPlayer().playing());
    h.touchPad(9);
    EXPECT_EQ(h.pad(9).myVolume, 1) << "the toy plays on";
    h.touchPad(9);
  }
  EXPECT_FALSE(h.platform.system().linkText("https://example.com/no/jam/here", true))
      << "text without a jam is not taken";
}

TEST(JamLink, DecodingRefusesWhatNoJamHolds) {
  // Bytes with a right checksum that no jam holds: each refused before it is used.
  const auto withCrc = [](std::vector<uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(crc >> (8 * k)));
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out = "j1.";
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t b : bytes) {
      bits = (bits << 8) | b;
      count += 8;
      while (count >= 6) out.push_back(alphabet[(bits >> (count -= 6)) & 63]);
    }
    if (count > 0) out.push_back(alphabet[(bits << (6 - count)) & 63]);
    return out;
  };
  ASSERT_TRUE(decodeJam(withCrc({1, 2, 0, 3 * 31 + 4, 0, 250})).ok()) << "the fixture itself";
  const std::vector<std::vector<uint8_t>> refused = {
      {1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0},  // four billion actions
      {0, 1, 0, 250},                           // frames in units of 0
      {1, 1, 0, 255},                           // no such action
      {1, 1, 0, 252},                           // a skin without its step
      {1, 1, 0, 252, 7},                        // skin 7
      {1, 1, 0, 253, 5},                        // no such view
      {1, 1, 0, 254, 32},                       // a reset of pad 32
      {1, 1, 0, 4 * 31, 1, 0, 0},               // a knob cut short
      {1, 1, 0, 4 * 31, 1, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F},  // a knob not a number
      {1, 1, 0, 4 * 31, 3},                     // a knob of no known form
      {1, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 250},  // huge frame
      {200, 1, 0x80, 0x80, 0x80, 0x01, 250},    // a frame past the kept minutes
      {1, 1, 0, 250, 0},                        // a byte left over
  };
  for (const std::vector<uint8_t>& bytes : refused)
    EXPECT_EQ(decodeJam(withCrc(bytes)).fault, DecodedJam::Fault::Damaged);
}

}  // namespace
}  // namespace pads
