#pragma once

#include <cstdint>

#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCommand.h"

namespace pads {

// One playback as the audio thread sees it: where it is in its sound, how many passes are left,
// its gain and the peaks it produced. Audio thread only; every call is real-time safe.
class Voice {
 public:
  static constexpr int kVolumeRampFrames = 64;   // ~1.3 ms: long enough to avoid zipper noise
  static constexpr int kStopFadeFrames = 128;    // ~2.7 ms: a stop without a click
  static constexpr int kPeakWindowFrames = 800;  // 1/60 s: one reading per displayed frame

  bool playing() const { return playing_; }
  uint32_t generation() const { return generation_; }
  bool stopping() const { return stopping_; }
  int64_t position() const { return position_; }
  // The largest absolute sample per side over the current and the previous peak window.
  StereoPeak peak() const;

  void start(const MixerCommand& command);
  // Before the voice has produced any sound the volume applies at once; after, it ramps.
  void setVolume(float volume);
  // Fades out and ends. Returns true when the voice ended at once (it was silent anyway).
  bool stop();

  // Adds `frames` frames of this voice into `out`. Returns false once the voice has ended
  // (its passes are used up or its stop fade is done); it then adds nothing more.
  bool render(float* out, int frames);

 private:
  // Mixes `frames` frames from the current position, none crossing the end of the sound, the
  // end of a ramp or the end of a peak window.
  void mixSpan(float* out, int frames);
  void rampTo(float target, int frames);
  bool ramping() const { return rampDone_ < rampLength_; }

  bool playing_ = false;
  uint32_t generation_ = 0;
  const float* samples_ = nullptr;
  int64_t frames_ = 0;
  int64_t position_ = 0;
  int32_t passesLeft_ = 0;

  bool sounded_ = false;  // has rendered at least one frame
  bool stopping_ = false;
  float gain_ = 1;  // the gain of the last frame rendered
  float rampFrom_ = 1;
  float rampTo_ = 1;
  int rampLength_ = 0;
  int rampDone_ = 0;

  float windowPeak_[2] = {0, 0};
  float previousPeak_[2] = {0, 0};
  int windowLeft_ = kPeakWindowFrames;
};

}  // namespace pads
