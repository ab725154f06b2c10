#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pads {

// A first-in first-out queue of up to `Capacity` values from one thread to another, lock-free
// and wait-free: the producer writes a whole value into back() and pushes it; the consumer reads
// front() in place and pops it. A full queue refuses the push (the producer keeps its value and
// may try again); nothing is ever overwritten. Neither side waits, and nothing allocates: the
// values are made in the constructor, and a value is written where it will be read.
//
// Threads: back() and push() from one producer thread; front(), at() and pop() from one consumer
// at a time. The consumer may move from one thread to another (the mixer's moves between a sound
// device's thread and the main loop's silent clock) as long as the move orders the two: the old
// consumer's last call happens before the new one's first (closing a device joins its thread).
// Both sides may be the same thread.
template <typename T, size_t Capacity>
class SpscRing {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  SpscRing() = default;
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  // ---- Producer ----

  // Where the next value is written; it holds whatever an older value held, so write all of it.
  T& back() { return values_[tail_.load(std::memory_order_relaxed) % Capacity]; }
  // Queues back(); false (nothing queued) while the queue is full.
  bool push() {
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // No room for another push.
  bool full() const {
    return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) ==
           Capacity;
  }

  // ---- Consumer ----

  // The `i`-th oldest value queued (0: the oldest), or null when fewer are queued. It stays
  // untouched until it is popped.
  const T* at(size_t i) const noexcept {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (tail_.load(std::memory_order_acquire) - head <= i) return nullptr;
    return &values_[(head + i) % Capacity];
  }
  const T* front() const noexcept { return at(0); }
  // Drops the oldest value; nothing when none is queued.
  void pop() noexcept {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (tail_.load(std::memory_order_acquire) != head)
      head_.store(head + 1, std::memory_order_release);
  }

 private:
  std::array<T, Capacity> values_{};
  alignas(64) std::atomic<uint64_t> head_{0};  // written by the consumer
  alignas(64) std::atomic<uint64_t> tail_{0};  // written by the producer
};

}  // namespace pads
