#pragma once

#include <array>
#include <cstdint>

#include "platform/shared/audio/Mixer.h"
#include "platform/shared/audio/MixState.h"

namespace pads {

// One voice slot as the audio thread sees it: its playback (where it is in its sound, how many
// passes are left, its gain and the peaks it produced) and the fading tails of the playbacks it
// stopped or restarted. Audio thread only; every call is real-time safe.
class Voice {
 public:
  static constexpr int kVolumeRampFrames = 64;  // ~1.3 ms: long enough to avoid zipper noise
  static constexpr int kFadeFrames = Mixer::kFadeFrames;
  static constexpr int kPeakWindowFrames = 800;  // 1/60 s: one reading per displayed frame
  // Fades at once per voice. A stop or restart with all of them busy cuts the one nearest its
  // end short: only more than kTailCount restarts within one fade do that (restarts in every
  // block with blocks under kFadeFrames / kTailCount frames).
  static constexpr int kTailCount = 4;  // Mixer::restart's contract names the number

  // True while its playback runs (a playback waiting for its sound's samples included).
  bool playing() const { return playing_; }
  // True while its playback runs without its sound's samples (they have not arrived): it plays
  // silence and keeps its place until join().
  bool waiting() const { return playing_ && main_.samples == nullptr; }
  // True once a stop ended its playback (not its loops running out).
  bool stopped() const { return stopped_; }
  SoundId sound() const { return sound_; }
  // True while its playback runs or a tail still fades: the slot is not free yet.
  bool busy() const { return playing_ || fading_ > 0; }
  uint32_t generation() const { return generation_; }
  // Frames into the sound; 0 while waiting.
  int64_t position() const { return main_.position; }
  // The largest absolute sample per side of the playback over the current and the previous
  // peak window; the tails are not part of it.
  StereoPeak peak() const;

  // The slot's new playback of `samples` (none: waiting for them), at volume 1 until one is set,
  // starting at frame `now` of the mix. What the voice played fades out over kFadeFrames as a
  // tail; a playback that rises does so over the same frames. `state` is a checked one.
  void start(const VoiceState& state, SoundSamples samples, int64_t now);
  // The waiting playback's samples arrived at frame `now` of the mix: it goes on where it would
  // be had they been there from its start (its loops counted), rising over kFadeFrames, or
  // ends when its loops are used up by then.
  void join(SoundSamples samples, int64_t now);
  // A stopped playback runs again, where it would be had it never stopped (it waits for its
  // samples until join() as a late one does).
  void revive();
  // Before the playback has produced any sound the volume applies at once (a restarted one
  // rises to it); after, it ramps.
  void setVolume(float volume);
  // Ends the playback at once; what it was playing fades out as a tail.
  void stop();

  // Adds `frames` frames of the playback and the tails into `out`. Returns busy().
  bool render(float* out, int frames);

 private:
  // A run through a sound at a gain that may be ramping.
  struct Stream {
    const float* samples = nullptr;  // interleaved stereo
    int64_t frames = 0;
    int64_t position = 0;
    int32_t passesLeft = 0;
    float gain = 1;  // the gain of the last frame mixed
    float rampFrom = 1;
    float rampTo = 1;
    int rampLength = 0;
    int rampDone = 0;

    bool ramping() const { return rampDone < rampLength; }
    bool audible() const { return gain != 0 || ramping(); }
    void startRamp(float target, int length);
    // Frames from here, at most `wanted`, up to the sound's end or the ramp's end.
    int span(int wanted) const;
    // Adds `frames` frames (a span) into `out`, raising the peaks (left, right) to what it
    // added.
    void mix(float* out, int frames, float peak[2]);
    // Moves on by `frames` frames (a span). Returns false once its passes are used up.
    bool advance(int frames);
  };

  // The playback fades out as a tail, if it ever sounded and still does.
  void retire();
  void renderPlayback(float* out, int frames);
  void skipPlayback(int frames);
  void renderTail(Stream& tail, float* out, int frames);

  bool playing_ = false;
  bool stopped_ = false;
  bool sounded_ = false;  // the playback has rendered at least one frame
  bool rises_ = false;    // a restarted playback that has not sounded yet: it rises to its volume
  int fading_ = 0;        // tails in use
  uint32_t generation_ = 0;
  SoundId sound_ = 0;
  // Where the playback began: its offset into the sound, its passes, and the mix's frame at its
  // start, which place it at any later frame.
  int64_t offset_ = 0;
  int32_t loops_ = 1;
  int64_t startedAt_ = 0;
  Stream main_;

  float windowPeak_[2] = {0, 0};
  float previousPeak_[2] = {0, 0};
  int windowLeft_ = kPeakWindowFrames;

  std::array<Stream, kTailCount> tails_{};  // passesLeft 0: free
};

}  // namespace pads
