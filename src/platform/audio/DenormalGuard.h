#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace pads {

// Makes the current thread flush denormal floats to zero for the guard's lifetime and restores
// the previous mode afterwards. Decaying signals otherwise turn into denormals, which are many
// times slower to compute on most CPUs. Costs a few cycles; real-time safe.
class DenormalGuard {
 public:
#if defined(__SSE__) || defined(__x86_64__)
  // Flush-to-zero (bit 15) and denormals-are-zero (bit 6).
  static constexpr unsigned kFlushBits = 0x8040;
  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushBits); }
  ~DenormalGuard() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#elif defined(__aarch64__)
  // FPCR.FZ (bit 24).
  static constexpr uint64_t kFlushBits = uint64_t{1} << 24;
  DenormalGuard() {
    asm volatile("mrs %0, fpcr" : "=r"(saved_));
    asm volatile("msr fpcr, %0" : : "r"(saved_ | kFlushBits));
  }
  ~DenormalGuard() { asm volatile("msr fpcr, %0" : : "r"(saved_)); }

 private:
  uint64_t saved_;
#else
  // Other CPUs: the mixer keeps working, only slower should denormals appear.
  DenormalGuard() = default;
#endif

 public:
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;
};

}  // namespace pads
