#include "platform/audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace pads {

namespace {

// |x| as its bit pattern. Non-negative floats order like their bit patterns, and a maximum over
// integers lets the compiler vectorise the mixing loops, which a float maximum (with its NaN
// rules) does not.
// (__builtin_bit_cast is std::bit_cast, which the page's older standard library lacks.)
int32_t magnitude(float x) {
  return __builtin_bit_cast(int32_t, x) & 0x7fffffff;
}

}  // namespace

StereoPeak Voice::peak() const {
  return {std::max(windowPeak_[0], previousPeak_[0]), std::max(windowPeak_[1], previousPeak_[1])};
}

void Voice::start(const MixerCommand& command) {
  *this = Voice{};
  playing_ = true;
  generation_ = command.generation;
  samples_ = command.samples;
  frames_ = command.frames;
  position_ = command.offsetFrames;
  passesLeft_ = command.loops;
}

void Voice::setVolume(float volume) {
  if (!sounded_) {
    gain_ = rampTo_ = volume;
    rampLength_ = rampDone_ = 0;
    return;
  }
  if (volume == (ramping() ? rampTo_ : gain_)) return;
  rampTo(volume, kVolumeRampFrames);
}

bool Voice::stop() {
  stopping_ = true;
  if (!sounded_ || (gain_ == 0 && !ramping())) {
    playing_ = false;
    return true;
  }
  rampTo(0, kStopFadeFrames);
  return false;
}

void Voice::rampTo(float target, int frames) {
  rampFrom_ = gain_;
  rampTo_ = target;
  rampLength_ = frames;
  rampDone_ = 0;
}

bool Voice::render(float* out, int frames) {
  int done = 0;
  while (playing_ && done < frames) {
    int64_t span = std::min<int64_t>(frames - done, frames_ - position_);
    span = std::min<int64_t>(span, windowLeft_);
    if (ramping()) span = std::min<int64_t>(span, rampLength_ - rampDone_);
    const int n = static_cast<int>(span);

    mixSpan(out + 2 * done, n);
    done += n;
    position_ += n;
    windowLeft_ -= n;

    if (windowLeft_ == 0) {
      std::copy(windowPeak_, windowPeak_ + 2, previousPeak_);
      windowPeak_[0] = windowPeak_[1] = 0;
      windowLeft_ = kPeakWindowFrames;
    }
    if (rampLength_ > 0 && !ramping()) {
      gain_ = rampTo_;
      rampLength_ = rampDone_ = 0;
      if (stopping_) playing_ = false;
    }
    if (position_ == frames_) {
      position_ = 0;
      if (--passesLeft_ <= 0) playing_ = false;
    }
  }
  sounded_ = true;
  return playing_;
}

void Voice::mixSpan(float* out, int frames) {
  const float* in = samples_ + 2 * position_;
  int32_t peakLeft = magnitude(windowPeak_[0]);
  int32_t peakRight = magnitude(windowPeak_[1]);
  if (ramping()) {
    // std::lerp lands exactly on the target at the ramp's last frame.
    const float length = static_cast<float>(rampLength_);
    for (int i = 0; i < frames; ++i) {
      gain_ = std::lerp(rampFrom_, rampTo_, static_cast<float>(++rampDone_) / length);
      const float left = in[2 * i] * gain_;
      const float right = in[2 * i + 1] * gain_;
      out[2 * i] += left;
      out[2 * i + 1] += right;
      peakLeft = std::max(peakLeft, magnitude(left));
      peakRight = std::max(peakRight, magnitude(right));
    }
  } else if (gain_ != 0) {
    const float gain = gain_;
    for (int i = 0; i < frames; ++i) {
      const float left = in[2 * i] * gain;
      const float right = in[2 * i + 1] * gain;
      out[2 * i] += left;
      out[2 * i + 1] += right;
      peakLeft = std::max(peakLeft, magnitude(left));
      peakRight = std::max(peakRight, magnitude(right));
    }
  }
  // A silent voice (most of the pads' loops, most of the time) only moves its position on.
  windowPeak_[0] = __builtin_bit_cast(float, peakLeft);
  windowPeak_[1] = __builtin_bit_cast(float, peakRight);
}

}  // namespace pads
