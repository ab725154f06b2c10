/*
 * Tests the hand-over of whole values from one producer to one consumer. The producer fills back()
 * and calls publish(); the consumer calls takeNewest(), which gives the latest value, or null when
 * nothing was published since the last take. Values in between may be skipped.
 */
#include "platform/shared/audio/TripleBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace pads {
namespace {

using Value = std::array<uint64_t, 64>;

// All 64 numbers are alike, so a value mixed from two writes shows up as unequal elements.
Value filled(uint64_t n) {
  Value v;
  v.fill(n);
  return v;
}

TEST(TripleBuffer, HandsOverOnlyTheNewestValueAndNothingTwice) {
  TripleBuffer<Value> buffer(filled(0));
  EXPECT_EQ(buffer.takeNewest(), nullptr);
  for (uint64_t n = 1; n <= 3; ++n) {
    buffer.back() = filled(n);
    buffer.publish();
  }
  const Value* newest = buffer.takeNewest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(*newest, filled(3));
  EXPECT_EQ(buffer.takeNewest(), nullptr);
  buffer.back() = filled(4);
  buffer.publish();
  EXPECT_EQ(*buffer.takeNewest(), filled(4));
}

// A producer publishes numbered values as fast as it can while a consumer takes them: every
// value taken is whole (one number throughout) and newer than the one before.
TEST(TripleBuffer, EveryValueTakenIsWholeAndNewerThanTheLast) {
  TripleBuffer<Value> buffer(filled(0));
  constexpr uint64_t kLast = 200000;
  std::atomic<bool> done{false};
  std::jthread producer([&] {
    for (uint64_t n = 1; n <= kLast; ++n) {
      buffer.back() = filled(n);
      buffer.publish();
    }
    done.store(true, std::memory_order_release);
  });
  uint64_t seen = 0;
  int torn = 0;
  int older = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (seen != kLast && std::chrono::steady_clock::now() < deadline) {
    // Read before the take: once this is true the last publish has already happened, so an empty
    // take means nothing is left. Read after it, the final value could arrive in between and be
    // missed.
    const bool finished = done.load(std::memory_order_acquire);
    if (const Value* v = buffer.takeNewest()) {
      for (uint64_t x : *v) torn += x != (*v)[0];
      older += (*v)[0] <= seen;
      seen = (*v)[0];
    } else if (finished) {
      break;
    }
  }
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(older, 0);
  EXPECT_EQ(seen, kLast) << "the last value published is taken";
}

}  // namespace
}  // namespace pads
