#pragma once

#include <cstdint>
#include <cstring>

// The mixer's inner loops: one voice's samples, times a gain, added into the block with the
// peak of what was added, and the limiter's test for samples beyond a level. Written with the
// compilers' vector extensions (GCC and Clang), which become SSE2 on x86-64, NEON on ARM and
// wasm SIMD where -msimd128 is on.
//
// All of it is real-time safe: no allocation, no lock, no call out.

namespace pads::kernel {

// Largest magnitudes as bit patterns. A non-negative float orders like its bit pattern and
// every NaN's pattern lies above infinity's, so integer comparisons rank a NaN above every
// number, whatever the CPU's float comparison would make of it (with denormals treated as zero
// it also calls them equal to 0).
struct Magnitudes {
  int32_t left = 0;
  int32_t right = 0;
};

// |x| as its bit pattern.
[[gnu::always_inline]] inline int32_t magnitude(float x) {
  // (__builtin_bit_cast is std::bit_cast, which the page's older standard library lacks.)
  return __builtin_bit_cast(int32_t, x) & 0x7fffffff;
}

// How far ahead of what it adds the loop asks for a sound's samples: the next 256-frame block,
// so the memory's latency passes while this block is mixed (or while the device waits for the
// next one) instead of in the next block. Where the CPU has no prefetch (wasm) this is nothing.
inline constexpr int kPrefetchFloats = 256 * 2;
inline constexpr int kCacheLineFloats = 16;  // 64 bytes

// Asks for the cache line kPrefetchFloats ahead of `at`, if it still lies before `end`.
[[gnu::always_inline]] inline void prefetchAhead(const float* at, const float* end) {
  if (end - at > kPrefetchFloats) __builtin_prefetch(at + kPrefetchFloats);
}

namespace detail {

using F4 = float __attribute__((vector_size(16)));  // two stereo frames
using I4 = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline F4 load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] inline void store(float* p, F4 v) {
  std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline I4 magnitudes(F4 v) {
  return reinterpret_cast<I4>(v) & 0x7fffffff;
}

// One instruction where the CPU has it (SSE4.1, wasm SIMD, NEON), four in plain SSE2.
[[gnu::always_inline]] inline I4 max(I4 a, I4 b) {
  return a > b ? a : b;
}

[[gnu::always_inline]] inline int32_t max(int32_t a, int32_t b) {
  return a > b ? a : b;
}

}  // namespace detail

// Adds `frames` interleaved stereo frames of `in`, times `gain`, into `out`, and returns the
// largest magnitude per side of what it added. `soundEnd` is the end of the sound `in` points
// into; the loop prefetches up to there. `in` and `out` do not overlap.
// Always inlined, and so are its helpers, so that a caller built for more of the CPU (as with
// __attribute__((target("avx2")))) builds it for that too.
[[gnu::always_inline]] inline Magnitudes addScaled(float* __restrict out,
                                                   const float* __restrict in, int frames,
                                                   float gain, const float* soundEnd) {
  using namespace detail;
  const int samples = 2 * frames;
  I4 peakA = {0, 0, 0, 0};
  I4 peakB = peakA;  // two chains, so each maximum need not wait for the one before
  int i = 0;
  for (; i + 8 <= samples; i += 8) {
    if (i % kCacheLineFloats == 0) prefetchAhead(in + i, soundEnd);
    // Product and sum in two statements: a compiler may fuse a multiply and an add within one
    // expression into one rounding where the CPU can (Clang on ARM), which would change the
    // sum from one CPU to another.
    const F4 a = load(in + i) * gain;
    const F4 b = load(in + i + 4) * gain;
    store(out + i, load(out + i) + a);
    store(out + i + 4, load(out + i + 4) + b);
    peakA = max(peakA, magnitudes(a));
    peakB = max(peakB, magnitudes(b));
  }
  const I4 peak = max(peakA, peakB);  // lanes: left, right, left, right
  Magnitudes m{max(peak[0], peak[2]), max(peak[1], peak[3])};
  for (; i < samples; i += 2) {
    const float left = in[i] * gain;
    const float right = in[i + 1] * gain;
    out[i] += left;
    out[i + 1] += right;
    m.left = max(m.left, magnitude(left));
    m.right = max(m.right, magnitude(right));
  }
  return m;
}

// True when none of the `count` samples has a magnitude above `limit` (not negative); a NaN
// has.
inline bool allWithin(const float* samples, int count, float limit) {
  using namespace detail;
  const int32_t bound = magnitude(limit);
  I4 beyond = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= count; i += 4) beyond |= magnitudes(load(samples + i)) > bound;
  bool any = (beyond[0] | beyond[1] | beyond[2] | beyond[3]) != 0;
  for (; i < count; ++i) any = any || magnitude(samples[i]) > bound;
  return !any;
}

}  // namespace pads::kernel
