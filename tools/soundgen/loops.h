// The default pack: 31 loops, one per pad, plus two one-shots.
#pragma once

#include <string_view>

#include "mix.h"

namespace soundgen {

inline constexpr int kPadCount = 31;
inline constexpr float kLoopPeak = 0.5f;     // -6 dBFS, so several pads can play together
inline constexpr float kOneShotPeak = 0.7f;  // -3 dBFS

enum class Role { kDrums, kExtras, kSong };

struct PadInfo {
  int pad;
  Role role;
  std::string_view name;
};

// Throws std::out_of_range unless 1 <= pad <= kPadCount.
PadInfo padInfo(int pad);
// The finished loop for `pad`: mastered and normalised, with the notes it plays. Throws
// std::logic_error if a note does not fit the shared harmony.
Loop renderLoop(int pad);

Stereo renderStomp();
Stereo renderBassDrum();

}  // namespace soundgen
