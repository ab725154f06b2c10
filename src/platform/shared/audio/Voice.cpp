#include "platform/shared/audio/Voice.h"

#include <algorithm>
#include <cmath>

#include "platform/shared/audio/MixKernel.h"

namespace pads {

using kernel::magnitude;

namespace {

// The constant-gain loop. On x86-64 it is built a second time for the CPUs with AVX2, where
// the kernel's integer maximum is one instruction (SSE2 takes four) and every instruction has
// three operands. Which one runs is decided per call by a feature bit that the C runtime read
// at start-up; not through an ifunc, whose resolver runs before a sanitizer's runtime is up
// (the thread sanitizer's build crashes on it).
#if defined(__x86_64__)
__attribute__((target("avx2"))) kernel::Magnitudes addScaledAvx2(float* out, const float* in,
                                                                 int frames, float gain,
                                                                 const float* soundEnd) {
  return kernel::addScaled(out, in, frames, gain, soundEnd);
}
#endif

kernel::Magnitudes addScaled(float* out, const float* in, int frames, float gain,
                             const float* soundEnd) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return addScaledAvx2(out, in, frames, gain, soundEnd);
#endif
  return kernel::addScaled(out, in, frames, gain, soundEnd);
}

}  // namespace

void Voice::Stream::startRamp(float target, int length) {
  rampFrom = gain;
  rampTo = target;
  rampLength = length;
  rampDone = 0;
}

int Voice::Stream::span(int wanted) const {
  int64_t n = std::min<int64_t>(wanted, frames - position);
  if (ramping()) n = std::min<int64_t>(n, rampLength - rampDone);
  return static_cast<int>(n);
}

void Voice::Stream::mix(float* out, int n, float peak[2]) {
  const float* in = samples + 2 * position;
  int32_t peakLeft = magnitude(peak[0]);
  int32_t peakRight = magnitude(peak[1]);
  if (ramping()) {
    // std::lerp lands exactly on the target at the ramp's last frame.
    const float length = static_cast<float>(rampLength);
    for (int i = 0; i < n; ++i) {
      gain = std::lerp(rampFrom, rampTo, static_cast<float>(++rampDone) / length);
      const float left = in[2 * i] * gain;
      const float right = in[2 * i + 1] * gain;
      out[2 * i] += left;
      out[2 * i + 1] += right;
      peakLeft = std::max(peakLeft, magnitude(left));
      peakRight = std::max(peakRight, magnitude(right));
    }
  } else if (gain != 0) {
    const kernel::Magnitudes added = addScaled(out, in, n, gain, samples + 2 * frames);
    peakLeft = std::max(peakLeft, added.left);
    peakRight = std::max(peakRight, added.right);
  }
  peak[0] = __builtin_bit_cast(float, peakLeft);
  peak[1] = __builtin_bit_cast(float, peakRight);
}

bool Voice::Stream::advance(int n) {
  position += n;
  if (rampLength > 0 && !ramping()) {
    gain = rampTo;
    rampLength = rampDone = 0;
  }
  if (position == frames) {
    position = 0;
    --passesLeft;
  }
  return passesLeft > 0;
}

StereoPeak Voice::peak() const {
  return {std::max(windowPeak_[0], previousPeak_[0]), std::max(windowPeak_[1], previousPeak_[1])};
}

void Voice::start(const VoiceState& state, SoundSamples samples, int64_t now) {
  retire();
  playing_ = true;
  stopped_ = false;
  generation_ = state.generation;
  sound_ = state.sound;
  offset_ = state.offsetFrames;
  loops_ = state.loops;
  startedAt_ = now;
  main_ = Stream{.samples = samples.data,
                 .frames = samples.frames,
                 .position = samples.data ? state.offsetFrames : 0,
                 .passesLeft = state.loops};
  sounded_ = false;
  rises_ = state.rises;
  if (rises_) setVolume(1);
  windowPeak_[0] = windowPeak_[1] = previousPeak_[0] = previousPeak_[1] = 0;
  windowLeft_ = kPeakWindowFrames;
}

void Voice::join(SoundSamples samples, int64_t now) {
  const int64_t at = std::min(offset_, samples.frames - 1) + (now - startedAt_);
  const int64_t passes = at / samples.frames;
  if (passes >= loops_) {
    playing_ = false;
    return;
  }
  const float volume = main_.ramping() ? main_.rampTo : main_.gain;
  main_.samples = samples.data;
  main_.frames = samples.frames;
  main_.position = at % samples.frames;
  main_.passesLeft = loops_ - static_cast<int32_t>(passes);
  main_.gain = 0;
  main_.rampLength = main_.rampDone = 0;
  if (volume != 0) main_.startRamp(volume, kFadeFrames);
  sounded_ = true;
  rises_ = false;
  windowPeak_[0] = windowPeak_[1] = previousPeak_[0] = previousPeak_[1] = 0;
  windowLeft_ = kPeakWindowFrames;
}

void Voice::revive() {
  playing_ = true;
  stopped_ = false;
  main_.samples = nullptr;
  main_.frames = main_.position = 0;
  main_.gain = main_.rampTo = 0;
  main_.rampLength = main_.rampDone = 0;
  sounded_ = false;
  rises_ = false;
}

void Voice::setVolume(float volume) {
  if (!sounded_) {
    main_.gain = main_.rampTo = volume;
    main_.rampLength = main_.rampDone = 0;
    if (rises_ && volume != 0) {
      main_.gain = 0;
      main_.startRamp(volume, kFadeFrames);
    }
    return;
  }
  if (volume == (main_.ramping() ? main_.rampTo : main_.gain)) return;
  main_.startRamp(volume, kVolumeRampFrames);
}

void Voice::stop() {
  retire();
  playing_ = false;
  stopped_ = true;
}

void Voice::retire() {
  if (!playing_ || !sounded_ || !main_.audible()) return;
  // A free tail, or else the one nearest the end of its fade.
  Stream* tail = &tails_[0];
  for (Stream& t : tails_) {
    if (t.passesLeft <= 0) {
      tail = &t;
      break;
    }
    if (t.rampLength - t.rampDone < tail->rampLength - tail->rampDone) tail = &t;
  }
  if (tail->passesLeft <= 0) ++fading_;
  *tail = main_;
  tail->startRamp(0, kFadeFrames);
}

bool Voice::render(float* out, int frames) {
  if (playing_ && main_.samples != nullptr) renderPlayback(out, frames);
  if (fading_ > 0) {
    for (Stream& tail : tails_) {
      if (tail.passesLeft > 0) renderTail(tail, out, frames);
    }
  }
  return busy();
}

void Voice::renderPlayback(float* out, int frames) {
  if (!main_.audible()) {
    skipPlayback(frames);
    return;
  }
  int done = 0;
  while (playing_ && done < frames) {
    const int n = main_.span(std::min(frames - done, windowLeft_));
    main_.mix(out + 2 * done, n, windowPeak_);
    done += n;
    windowLeft_ -= n;
    if (windowLeft_ == 0) {
      std::copy(windowPeak_, windowPeak_ + 2, previousPeak_);
      windowPeak_[0] = windowPeak_[1] = 0;
      windowLeft_ = kPeakWindowFrames;
    }
    playing_ = main_.advance(n);
  }
  sounded_ = true;
}

// Where mixing would add nothing (most of the pads' loops, most of the time) it only moves on:
// position and passes as mixing would move them, the peak windows turning over as they would.
void Voice::skipPlayback(int frames) {
  int done = 0;
  while (playing_ && done < frames) {
    const auto n =
        static_cast<int>(std::min<int64_t>(frames - done, main_.frames - main_.position));
    done += n;
    playing_ = main_.advance(n);
  }
  const int elapsed = kPeakWindowFrames - windowLeft_ + done;
  if (elapsed >= kPeakWindowFrames) {
    const bool once = elapsed < 2 * kPeakWindowFrames;
    previousPeak_[0] = once ? windowPeak_[0] : 0;
    previousPeak_[1] = once ? windowPeak_[1] : 0;
    windowPeak_[0] = windowPeak_[1] = 0;
  }
  windowLeft_ = kPeakWindowFrames - elapsed % kPeakWindowFrames;
  sounded_ = true;
}

void Voice::renderTail(Stream& tail, float* out, int frames) {
  int done = 0;
  while (tail.passesLeft > 0 && done < frames) {
    const int n = tail.span(frames - done);
    float unused[2] = {0, 0};
    tail.mix(out + 2 * done, n, unused);
    done += n;
    // Its fade is over: the tail is free.
    if (!tail.advance(n) || !tail.audible()) {
      tail.passesLeft = 0;
      --fading_;
    }
  }
}

}  // namespace pads
