#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/App.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

// The loops of a user's pack at 4800 frames each, but for those given another length.
SoundLibrary packWith(const std::map<int, int64_t>& lengths) {
  SoundLibrary library;
  for (Sound& s : testing_support::syntheticSounds()) {
    for (const auto& [pad, frames] : lengths) {
      if (s.name == "b" + std::to_string(pad))
        s.samples.assign(static_cast<size_t>(frames) * kChannels, 0.1f);
    }
    library.add(std::move(s));
  }
  return library;
}

TEST(LoopLength, NamesEachLoopThatDiffersFromB1) {
  const struct {
    std::map<int, int64_t> lengths;
    std::string warning;
  } cases[] = {
      {{}, ""},
      {{{7, 4000}},
       "loop b7 (4000 frames) differs in length from b1 (4800 frames at 48 kHz); they play, but "
       "drift out of step"},
      {{{7, 4000}, {31, 9600}},
       "loops b7 (4000 frames), b31 (9600 frames) differ in length from b1 (4800 frames at 48 "
       "kHz); they play, but drift out of step"},
  };
  for (const auto& c : cases) EXPECT_EQ(App::loopLengthWarning(packWith(c.lengths)), c.warning);

  // b1 is the measure: when it alone differs, every other loop is named.
  const std::string warning = App::loopLengthWarning(packWith({{1, 2400}}));
  EXPECT_EQ(warning.rfind("loops b2 (4800 frames), b3 (4800 frames), ", 0), 0u) << warning;
  EXPECT_NE(warning.find(", b31 (4800 frames) differ in length from b1 (2400 frames"),
            std::string::npos)
      << warning;
}

}  // namespace
}  // namespace pads
