// The default pack: 31 loops, one per pad, plus two one-shots.
#pragma once

#include <string_view>

#include "mix.h"

namespace soundgen {

inline constexpr int kPadCount = 31;
inline constexpr float kLoopPeak = 0.5f;     // -6 dBFS: no loop peaks higher
inline constexpr float kOneShotPeak = 0.7f;  // -3 dBFS

// The song maker's three parts, which the pads' colours show.
enum class Role { kDrums, kExtras, kSong };

// Every loop of a part is mastered to one integrated loudness (loudness.h), so that whichever
// the song maker picks, the mix keeps its level. It plays one drum loop, mostly two song loops
// and, for half the time, one percussion loop: the drums lead, the two song loops together
// about match them, and the percussion sits under both.
constexpr double partLufs(Role role) {
  switch (role) {
    case Role::kDrums:
      return -16;
    case Role::kSong:
      return -18;
    case Role::kExtras:
      return -20;
  }
  return -20;
}

struct PadInfo {
  int pad;
  Role role;
  std::string_view name;
};

// Throws std::out_of_range unless 1 <= pad <= kPadCount.
PadInfo padInfo(int pad);
// The finished loop for `pad`: mastered to its part's loudness, with the notes it plays. Throws
// std::logic_error if a note does not fit the shared harmony.
Loop renderLoop(int pad);

Stereo renderStomp();
Stereo renderBassDrum();

}  // namespace soundgen
