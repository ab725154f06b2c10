#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "composer/PadParts.h"
#include "support/AppHarness.h"

namespace pads::testing_support {

// The app with a fixed random seed, and the generator's view of it.
struct ComposerHarness : AppHarness {
  explicit ComposerHarness(uint64_t seed = 7) { app.random().seed(seed); }

  SongGenerator& generator() { return app.generator(); }
  // A mouse click on songgen.
  void clickSonggen() { platform.tap("songgen"); }

  const std::vector<std::string>& log() { return platform.log().lines; }
  // The log lines written since the first `from` lines.
  std::vector<std::string> logFrom(size_t from) {
    return {log().begin() + static_cast<long>(from), log().end()};
  }
  size_t count(const std::string& line) {
    return static_cast<size_t>(std::count(log().begin(), log().end(), line));
  }

  // The pads that sound, in rising order.
  std::vector<int> sounding() {
    std::vector<int> on;
    for (const Pad& p : app.bank().all())
      if (!p.hup) on.push_back(p.number);
    return on;
  }
};

template <size_t N>
bool partHolds(const std::array<int, N>& part, int pad) {
  return std::find(part.begin(), part.end(), pad) != part.end();
}

}  // namespace pads::testing_support
