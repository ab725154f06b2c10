#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace pads {

// Makes the current thread treat denormal floats as zero for the guard's lifetime and restores
// the thread's previous mode afterwards. Decaying signals otherwise sink into denormals, which
// many CPUs compute many times slower. Costs a few cycles; real-time safe.
class DenormalGuard {
 public:
  DenormalGuard() : saved_(readMode()) { writeMode(saved_ | kFlushBits); }
  ~DenormalGuard() { writeMode(saved_); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

 private:
#if defined(__x86_64__) || defined(__SSE__)
  using Mode = unsigned;
  static constexpr Mode kFlushBits = 0x8040;  // MXCSR: flush to zero, denormals are zero
  static Mode readMode() {
    return _mm_getcsr();
  }
  static void writeMode(Mode mode) {
    _mm_setcsr(mode);
  }
#elif defined(__aarch64__)
  using Mode = uint64_t;
  static constexpr Mode kFlushBits = Mode{1} << 24;  // FPCR.FZ
  static Mode readMode() {
    Mode mode;
    asm volatile("mrs %0, fpcr" : "=r"(mode));
    return mode;
  }
  static void writeMode(Mode mode) {
    asm volatile("msr fpcr, %0" : : "r"(mode));
  }
#else
  // Elsewhere the default mode stays: the mixer still works, only slower should denormals appear.
  using Mode = int;
  static constexpr Mode kFlushBits = 0;
  static Mode readMode() {
    return 0;
  }
  static void writeMode(Mode) {}
#endif

  Mode saved_;
};

}  // namespace pads
