/*
 * Checks the seeded random source: equal seeds must repeat a sequence, and choices must stay
 * within 1 to n and be spread evenly.
 */
#include "composer/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace pads {
namespace {

TEST(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
  Random a(42), b(42), c(43);
  std::vector<double> fromA, fromB, fromC;
  for (int k = 0; k < 100; ++k) {
    fromA.push_back(a.next());
    fromB.push_back(b.next());
    fromC.push_back(c.next());
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  a.seed(42);
  EXPECT_EQ(a.next(), fromA[0]) << "seeding again starts the sequence over";
}

TEST(Random, ChoicesCoverOneToNAndNothingElse) {
  Random random(1);
  for (int n : {1, 6, 8, 17, 30}) {
    // The extra slot lets a choice index the counts directly; slot 0 stays unused.
    std::vector<int> seen(static_cast<size_t>(n) + 1, 0);
    // The number of draws grows with n, so one lower bound of 120 suits every n.
    for (int k = 0; k < 200 * n; ++k) {
      const int c = random.choice(n);
      ASSERT_GE(c, 1) << n;
      ASSERT_LE(c, n) << n;
      ++seen[static_cast<size_t>(c)];
    }
    // Uniform: each value near 200 times; far outside means a biased mapping.
    for (int c = 1; c <= n; ++c) EXPECT_GT(seen[static_cast<size_t>(c)], 120) << n << " " << c;
  }
  for (int k = 0; k < 100000; ++k) {
    const double r = random.next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace pads
