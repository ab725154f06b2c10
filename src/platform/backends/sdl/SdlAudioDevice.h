#pragma once

#include <SDL_audio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/shared/audio/Sound.h"
#include "platform/backends/sdl/AudioBackend.h"
#include "platform/backends/sdl/UnderrunWatch.h"

namespace pads {

class Mixer;

// The mixer's way out: the default output device at the program's format (48 kHz stereo
// float; SDL converts if the hardware differs), in 256-frame blocks unless the device runs
// dry or LOOPPADS_AUDIO_FRAMES says otherwise. The device's thread only calls Mixer::render
// and publishes the count of frames rendered with the moment the device asked for them
// (Taken, a sequence lock it alone writes): it allocates nothing, locks nothing, waits for
// nothing. Those two are the device's clock, which musical time follows (reading()).
//
// Without a device (no audio driver starts, none opens, or the one in use went away) the
// program runs silent: the main loop renders the mixer into a scratch buffer as time passes,
// so positions, endings and meters still move. While silent it tries again every half second,
// starting the audio subsystem afresh each time (so a sound server that appears later is
// chosen over the driver that started in its absence), and at once when an output device is
// added; the sound comes back within a second, the loops going on from where the mixer
// stands. The lines that SDL's drivers and their libraries write by themselves are let through
// on the first try and held back from the first retry on.
//
// A device that fails within a second of opening is tried again after a pause that doubles
// each time it does so, from 1 s up to 10 s (added devices do not cut the pause short), and
// the tries say nothing; once one has played for a second it is said to be back, and the
// pause is half a second again.
//
// While it plays, the frames rendered are set against the moments the device asked for them
// (UnderrunWatch): when the device runs dry, for however short a time, the buffer doubles, up to 1024 frames, by closing and opening it again. A
// size set by hand (LOOPPADS_AUDIO_FRAMES, 64 to 8192 frames) is kept; a bad value is said
// and the default used. The disk and dummy drivers, which have no deadline to miss, are not
// watched.
//
// Each change is one line on stderr: opened, no device, gone, failing at once (retrying with
// a growing pause), found (the first device after none) or back, buffer grown; retries that
// fail say nothing.
// App thread, but for the device's callback.
class SdlAudioDevice {
 public:
  static constexpr const char* kFramesVariable = "LOOPPADS_AUDIO_FRAMES";

  // Starts the audio subsystem and opens the default output, paused. `backend` must outlive
  // the device. `framesByHand` is the buffer size asked for by hand (the environment's
  // LOOPPADS_AUDIO_FRAMES), or null.
  SdlAudioDevice(Mixer& mixer, AudioBackend& backend,
                 const char* framesByHand = std::getenv(kFramesVariable));
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Starts the sound (or the silent clock), at `nowMs` on the platform's clock.
  void start(double nowMs);
  // Called as time passes: on every pass of the main loop, before what wakes the loop is
  // handled (so the silent clock plays up to now what was committed before), and by
  // nextDueMs() at the latest. Without a device: renders what time has passed up to `nowMs`
  // and, when a retry is due, tries to open the default output again. With one: notes that it
  // has lasted, and grows its buffer when it ran dry.
  void keepTime(double nowMs);
  // When keepTime() next has a step of its own to take: the next retry while silent, or the
  // moment a device opened after failures at once has lasted and is said to be back; none
  // otherwise. Neither the silent clock nor the watch on running dry needs a call at a set
  // time: each catches up with the clock on the next.
  std::optional<double> nextDueMs() const;
  // SDL_AUDIODEVICEREMOVED: when it is this program's device, goes on silent from `nowMs`.
  void deviceRemoved(SDL_AudioDeviceID device, double nowMs);
  // SDL_AUDIODEVICEADDED for an output: when silent, and not pausing after a device that
  // failed at once, opens the default output at once.
  void deviceAdded(double nowMs);

  bool playing() const { return device_ != 0; }
  // The sound's clock: by steady time `takenMs` (the platform clock's milliseconds) the mixer
  // had rendered `frames` frames in all, through every device opened and the silent clock, so
  // the count goes on from one device to the next and stands still while none renders (a
  // device opening, a dry spell), as the loops do.
  struct Reading {
    int64_t frames;
    double takenMs;
  };
  // The newest reading; none on the disk and dummy drivers, whose pace is no sound card's.
  std::optional<Reading> reading() const;
  // The buffer size asked of the device, in frames.
  int bufferFrames() const { return bufferFrames_; }

 private:
  static constexpr int kDefaultFrames = 256;
  static constexpr int kMaxGrownFrames = 1024;
  static constexpr int kScratchFrames = 256;
  static constexpr double kRetryMs = 500;
  static constexpr double kLastsMs = 1000;
  static constexpr double kFirstPauseMs = 1000;
  static constexpr double kLongestPauseMs = 10000;

  static void SDLCALL render(void* self, Uint8* stream, int bytes);
  // Opens the default output at the current size (and resumes it once started); false when
  // none opens. Says nothing.
  bool open(double nowMs);
  // Stops and starts the audio subsystem, then opens; false when no device opens.
  bool restart(double nowMs);
  // A device opened after failures: "found" the first time, "back" after a loss.
  void announce();
  void goSilent(double nowMs);
  // With the device open: a second after it opened, it has lasted; after failures at once,
  // that is when it is said to be back.
  void noteLasting(double nowMs);
  // With the device open: grows the buffer when the device ran dry.
  void watchUnderruns(double nowMs);
  void say(const std::string& what) const;  // "audio: <what> <driver> <format>"
  bool pausing() const { return pauseMs_ > kRetryMs; }

  Mixer& mixer_;
  AudioBackend& backend_;
  int bufferFrames_ = kDefaultFrames;
  bool byHand_ = false;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec got_{};
  std::string driver_;
  bool started_ = false;
  bool everPlayed_ = false;
  double openedMs_ = 0;
  bool lasted_ = false;  // the open device has played for a second
  double pauseMs_ = kRetryMs;
  double nextTryMs_ = 0;
  double silentSinceMs_ = 0;
  int64_t silentFrames_ = 0;
  bool watched_ = false;
  bool hasClock_ = false;  // the driver plays in a sound card's time
  UnderrunWatch underruns_;
  // The frames the mixer has rendered, and when the device (or the silent clock) asked for the
  // last of them: written by the device's thread, or by the silent clock while no callback
  // runs, and read by the app thread. A sequence lock: the writer never waits; a reader that overlaps a write
  // reads again.
  struct Taken {
    int64_t frames = 0;
    double ms = 0;
  };
  class TakenFrames {
   public:
    void write(int64_t frames, double ms) {
      const uint32_t s = sequence_.load(std::memory_order_relaxed);
      sequence_.store(s + 1, std::memory_order_relaxed);
      // Release stores: a reader that sees either value sees the odd sequence before it.
      frames_.store(frames, std::memory_order_release);
      ms_.store(ms, std::memory_order_release);
      sequence_.store(s + 2, std::memory_order_release);
    }
    Taken read() const {
      for (;;) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        // Acquire loads: the sequence is read again after them, never before.
        const Taken taken{frames_.load(std::memory_order_acquire), ms_.load(std::memory_order_acquire)};
        if ((before & 1) == 0 && sequence_.load(std::memory_order_relaxed) == before) return taken;
      }
    }

   private:
    std::atomic<uint32_t> sequence_{0};
    std::atomic<int64_t> frames_{0};
    std::atomic<double> ms_{0};
    static_assert(std::atomic<int64_t>::is_always_lock_free);
    static_assert(std::atomic<double>::is_always_lock_free);
  };
  TakenFrames taken_;
  std::array<float, kScratchFrames * kChannels> scratch_{};
};

}  // namespace pads
