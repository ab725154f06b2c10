#include "composer/Random.h"

#include <cmath>

namespace pads {

double Random::next() {
  // The top 53 bits of a draw, scaled: every value is exact and below 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int Random::choice(int n) {
  return static_cast<int>(std::floor(next() * n)) + 1;
}

}  // namespace pads
