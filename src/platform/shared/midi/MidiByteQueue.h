#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pads {

// A bounded single-producer, single-consumer queue of MIDI bytes, from a MIDI driver's thread
// to the app thread. A message goes in whole or not at all: when it does not fit (the app is
// behind a flood), it is dropped, and the parser on the other side never sees half of one.
// push() is the producer's, pop() the consumer's; both are wait- and lock-free and allocate
// nothing.
template <size_t Capacity>
class MidiByteQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer: returns false (and queues nothing) when the message does not fit.
  bool push(const uint8_t* bytes, size_t count) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    if (count > Capacity - (tail - head)) return false;
    for (size_t i = 0; i < count; ++i) buffer_[(tail + i) & (Capacity - 1)] = bytes[i];
    tail_.store(tail + count, std::memory_order_release);
    return true;
  }

  // Consumer: takes up to `max` bytes into `out`; returns how many.
  size_t pop(uint8_t* out, size_t max) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    const size_t count = tail - head < max ? tail - head : max;
    for (size_t i = 0; i < count; ++i) out[i] = buffer_[(head + i) & (Capacity - 1)];
    head_.store(head + count, std::memory_order_release);
    return count;
  }

 private:
  std::array<uint8_t, Capacity> buffer_{};
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace pads
