/*
 * Looks a pad up in drumpads, then extrapads; any other number counts as a song pad.
 */
#include "composer/PadParts.h"

#include <algorithm>

namespace pads {

int64_t offDelayMs(int pad) {
  auto holds = [pad](const auto& part) {
    return std::find(part.begin(), part.end(), pad) != part.end();
  };
  if (holds(drumpads)) return kDrumOffMs;
  if (holds(extrapads)) return kExtraOffMs;
  return kSongOffMs;
}

}  // namespace pads
