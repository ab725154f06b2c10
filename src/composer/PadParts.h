#pragma once

#include <array>
#include <cstdint>

namespace pads {

// The song generator's three parts: every pad belongs to exactly one, listed by choice number
// (choice c is the list's element c - 1).
inline constexpr std::array<int, 17> songpads{3,  4,  6,  8,  9,  10, 14, 15, 16,
                                              19, 20, 22, 25, 26, 27, 28, 31};
inline constexpr std::array<int, 8> drumpads{11, 12, 13, 17, 18, 23, 24, 29};
inline constexpr std::array<int, 6> extrapads{1, 2, 5, 7, 21, 30};

// How long the generator lets a pad of each part sound.
inline constexpr int64_t kSongOffMs = 30000;
inline constexpr int64_t kDrumOffMs = 60000;
inline constexpr int64_t kExtraOffMs = 15000;

// The delay of a pad's auto-off timer: the sounding time of its part.
int64_t offDelayMs(int pad);

}  // namespace pads
