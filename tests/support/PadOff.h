#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pads/Pad.h"

namespace pads::testing_support {

// Whether pad `p` is switched off: idle and silent (`hup`, no `starter`, volume 0) with both
// lit layers hidden. On failure it names the pad and each of these that does not hold.
inline testing::AssertionResult padIsOff(const Pad& p) {
  std::string wrong;
  auto add = [&](bool fault, const std::string& what) {
    if (fault) wrong += (wrong.empty() ? "" : ", ") + what;
  };
  add(!p.hup, "hup false");
  add(p.starter, "starter true");
  add(p.myTransform.volume != 0, "volume " + std::to_string(p.myTransform.volume));
  add(p.g->visible(), "g shown");
  add(p.gg->visible(), "gg shown");
  if (wrong.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "pad " << p.number << ": " << wrong;
}

}  // namespace pads::testing_support
