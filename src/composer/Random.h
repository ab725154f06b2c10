#pragma once

#include <cstdint>
#include <random>

namespace pads {

// The one source of randomness of the toy: uniform reals in [0, 1) and the choices made from
// them. The same seed gives the same sequence on every machine. App thread only.
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  void seed(uint64_t seed) { engine_.seed(seed); }

  // A uniform real r in [0, 1).
  double next();
  // A uniform whole number from 1 to n: floor(r * n) + 1.
  int choice(int n);

 private:
  std::mt19937_64 engine_;
};

}  // namespace pads
