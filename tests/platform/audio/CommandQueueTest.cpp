#include "platform/audio/CommandQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace pads {
namespace {

std::vector<int> drain(CommandQueue<int>& queue) {
  std::vector<int> seen;
  queue.consume([&](int x) { seen.push_back(x); });
  return seen;
}

TEST(CommandQueue, ConsumerSeesOnlyCommittedBatchesInOrder) {
  CommandQueue<int> queue(8);
  ASSERT_TRUE(queue.push(1));
  ASSERT_TRUE(queue.push(2));
  EXPECT_EQ(drain(queue), std::vector<int>{});
  queue.commit();
  ASSERT_TRUE(queue.push(3));  // the next batch, still open
  EXPECT_EQ(drain(queue), (std::vector<int>{1, 2}));
  queue.commit();
  EXPECT_EQ(drain(queue), std::vector<int>{3});
  EXPECT_EQ(drain(queue), std::vector<int>{});
}

TEST(CommandQueue, FullQueueRefusesUntilConsumedAndKeepsOrderAcrossTheWrap) {
  CommandQueue<int> queue(3);
  int next = 0;
  for (int round = 0; round < 10; ++round) {
    // Uncommitted values take room too: the open batch cannot outgrow the queue.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.push(next + i));
    EXPECT_FALSE(queue.push(-1));
    queue.commit();
    EXPECT_FALSE(queue.push(-1));
    EXPECT_EQ(drain(queue), (std::vector<int>{next, next + 1, next + 2}));
    next += 3;
  }
}

TEST(CommandQueue, BatchesCrossThreadsWholeAndInOrder) {
  struct Item {
    uint32_t sequence;
    uint32_t batchEnd;  // sequence number one past the last of its batch
  };
  constexpr uint32_t kItems = 300000;
  CommandQueue<Item> queue(64);
  // Both sides give up when nothing has moved for a minute (a lost commit would leave them
  // waiting on each other for ever).
  using Clock = std::chrono::steady_clock;
  constexpr auto kPatience = std::chrono::minutes(1);
  std::atomic<bool> stuck{false};

  std::thread writer([&] {
    std::mt19937 random(1234);
    std::uniform_int_distribution<uint32_t> batchSize(1, 48);
    for (uint32_t sequence = 0; sequence < kItems;) {
      const uint32_t end = std::min(kItems, sequence + batchSize(random));
      for (; sequence < end; ++sequence) {
        const auto deadline = Clock::now() + kPatience;
        while (!queue.push({sequence, end})) {
          if (stuck.load() || Clock::now() > deadline) {
            stuck.store(true);
            return;
          }
          std::this_thread::yield();
        }
      }
      queue.commit();
    }
  });

  uint32_t expected = 0;
  uint32_t errors = 0;
  auto deadline = Clock::now() + kPatience;
  while (expected < kItems && !stuck.load()) {
    uint32_t lastEnd = expected;
    const size_t n = queue.consume([&](const Item& item) {
      if (item.sequence != expected) ++errors;
      expected = item.sequence + 1;
      lastEnd = item.batchEnd;
    });
    // Each call must stop on a batch boundary: the last value seen closes its batch.
    if (n > 0 && expected != lastEnd) ++errors;
    if (n > 0) {
      deadline = Clock::now() + kPatience;
    } else if (Clock::now() > deadline) {
      stuck.store(true);
    } else {
      std::this_thread::yield();
    }
  }
  writer.join();
  EXPECT_FALSE(stuck.load()) << "stalled after " << expected << " values";
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(expected, kItems);
}

}  // namespace
}  // namespace pads
