#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace pads {

// A fixed-size single-producer / single-consumer queue of plain values, published in batches.
//
// The producer writes values with push() as it makes them; the consumer sees none of them until
// the producer's commit(), which publishes everything pushed so far at once. The consumer takes
// only whole batches, so a group of values committed together is always seen together.
//
// Threads: push() and commit() from one producer thread, consume() from one consumer thread.
// All three are wait-free and allocation-free; the storage is sized in the constructor.
template <typename T>
requires std::is_trivially_copyable_v<T>
class CommandQueue {
 public:
  explicit CommandQueue(size_t capacity)
      : capacity_(capacity > 0 ? capacity : 1), items_(std::make_unique<T[]>(capacity_)) {}

  size_t capacity() const { return capacity_; }

  // ---- Producer ----

  // Writes `item` into the open batch. Returns false, leaving the queue as it was, when the
  // queue holds `capacity` values already (published ones not yet consumed plus the open batch).
  bool push(const T& item) {
    if (written_ - consumedSeen_ >= capacity_) {
      consumedSeen_ = consumed_.load(std::memory_order_acquire);
      if (written_ - consumedSeen_ >= capacity_) return false;
    }
    items_[written_ % capacity_] = item;
    ++written_;
    return true;
  }

  // Publishes the open batch.
  void commit() { published_.store(written_, std::memory_order_release); }

  // ---- Consumer ----

  // Calls `handle(item)` for every value published before the call, in order; returns how many.
  // Values published while it runs wait for the next call.
  template <typename Handler>
  size_t consume(Handler&& handle) noexcept(noexcept(handle(std::declval<const T&>()))) {
    const uint64_t end = published_.load(std::memory_order_acquire);
    const uint64_t begin = read_;
    for (uint64_t i = begin; i != end; ++i) handle(items_[i % capacity_]);
    read_ = end;
    consumed_.store(end, std::memory_order_release);
    return static_cast<size_t>(end - begin);
  }

 private:
  const size_t capacity_;
  const std::unique_ptr<T[]> items_;

  // Counters only grow; a 64-bit count cannot wrap in the life of the program. Each side's
  // counters sit on their own cache line so the two threads do not fight over one line.
  alignas(64) std::atomic<uint64_t> published_{0};  // written by the producer
  uint64_t written_ = 0;                            // producer only
  uint64_t consumedSeen_ = 0;                       // producer's last look at consumed_
  alignas(64) std::atomic<uint64_t> consumed_{0};   // written by the consumer
  uint64_t read_ = 0;                               // consumer only
};

}  // namespace pads
