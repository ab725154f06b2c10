#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace pads {

// Hands the newest of a series of values from one thread to another, lock-free and wait-free:
// the producer writes a whole value into back() and publishes it; the consumer takes the newest
// value published, skipping any it never saw. Neither side ever waits for the other, copies
// anything or allocates: the three values are made in the constructor.
//
// Threads: back() and publish() from one producer thread; takeNewest() from one consumer at a
// time. The consumer may move from one thread to another (the mixer's moves between a sound
// device's thread and the main loop's silent clock) as long as the move orders the two: the
// old consumer's last call happens before the new one's first (closing a device joins its
// thread).
template <typename T>
class TripleBuffer {
 public:
  explicit TripleBuffer(const T& initial) : values_{initial, initial, initial} {}
  TripleBuffer(const TripleBuffer&) = delete;
  TripleBuffer& operator=(const TripleBuffer&) = delete;

  // ---- Producer ----

  // The value to write next; it holds whatever an older value held, so write all of it.
  T& back() { return values_[back_]; }
  // Publishes back(); a new back() is handed out.
  void publish() {
    back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) &
            kIndex;
  }

  // ---- Consumer ----

  // The newest value published since the last call, or null when there is none. It stays
  // untouched until the next call.
  const T* takeNewest() noexcept {
    if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0) return nullptr;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return &values_[front_];
  }

 private:
  static constexpr uint8_t kIndex = 3;
  static constexpr uint8_t kFresh = 4;

  // Each index names one value: the producer's, the consumer's and the one between them.
  std::array<T, 3> values_;
  alignas(64) std::atomic<uint8_t> middle_{1};  // with kFresh while the consumer has not seen it
  alignas(64) uint8_t back_ = 0;                // producer only
  alignas(64) uint8_t front_ = 2;               // consumer only
};

}  // namespace pads
