#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/shared/audio/MixEffects.h"
#include "platform/shared/audio/MixInbox.h"
#include "platform/shared/audio/Sound.h"
#include "platform/shared/audio/SoundLibrary.h"

namespace pads {

// A handle to one playback of a sound. Stays valid (and harmless) after the playback ended:
// operations on an ended playback do nothing and its readings are 0.
struct Playback {
  static constexpr uint32_t kNone = ~0u;
  uint32_t slot = kNone;
  uint32_t generation = 0;
  bool valid() const { return slot != kNone; }
  friend bool operator==(const Playback&, const Playback&) = default;
};

struct StereoPeak {
  float left = 0;
  float right = 0;
};

struct MixState;
struct VoiceReadings;

// The mixer: plays sounds from the audio device's thread, following what the app thread says
// should sound. It renders offline (tests, benchmarks, the headless platform) with the same code.
//
// Threads: the app-thread calls below may be called from one thread only (the app thread);
// render() from one other thread at a time (the audio thread), or the same thread offline; the
// rendering may move between threads where the move orders them (a device closed, and its
// thread joined, before the main loop renders in its place). Every call
// on either side is wait-free and lock-free; render() allocates nothing, never blocks, logs
// nothing and throws nothing.
//
// State, not commands: the app thread keeps, per voice slot, what should sound (the sound, a
// generation that changes on every start and restart, the offset and loops, the volume, whether
// it stopped), and commit() publishes the whole of it as one state, queued for the audio side.
// A state takes effect on one sample frame whatever the block size: the first frame the audio
// side plays after it arrives, or a frame named by publish() (a jam played back lands every
// change on the frame it was recorded on); render() splits its block there. So everything
// published together takes effect together (31 loops restarted in one commit start on one
// frame, never some of them a block later). A state holds every change before it: of states
// due on one frame only the newest is played, and however long the audio side stalls and
// however many states it misses, nothing is lost; the first block after the stall plays the
// newest state (MixInbox), and a state for a frame that passed in the stall lands on the
// block's first frame. A commit with nothing changed publishes nothing, and a volume set to the
// value it has changes nothing. Positions are integer frame counts; nothing drifts.
//
// Each state the audio side plays is reported with the frame it took effect on (effectFrame()),
// so the app knows to the frame when what it changed was heard.
//
// Levels: each playback reports left and right peaks after its volume over the last few ms,
// always finite (a playback of samples that are not numbers reads 0).
// The master output runs through a leveller and a limiter, so many loud playbacks neither
// clip harshly nor pump: the leveller (BusLeveller.h) holds a mix whose peaks pass +1 dBFS at
// one steady gain, and the limiter takes the tips above its threshold (-1 dBFS). Below the
// threshold both leave the signal untouched. Whatever the sounds hold (huge values, infinities,
// NaN) and however their sum overflows, the output is finite and within -1..1, and nothing
// sticks: a fault moves only the limiter, and a quiet mix is heard again unchanged within the
// limiter's hold and release time (Limiter.h) after the last frame above its threshold, or the
// leveller's return (at most 10 s) after a loud mix.
//
// Sounds: the mixer holds the sound library (sounds()) that its audio side plays from. A sound
// may be started from the moment its name is added, before its samples arrive: the playback then
// plays silence in its place and, from the first block after the samples arrive, plays where it
// would have been, in step with the rest (MixEngine).
//
// The audio side may also run elsewhere (the page renders in its audio worklet, with memory of
// its own): there, what carries the states over takes them from inbox(), and the
// readings and reports that come back are stored through readings() and effects(); render() is
// then never called.
class Mixer {
 public:
  // Frames (~2.7 ms) of the fade of a stopped playback, and of each half of a restart.
  static constexpr int kFadeFrames = 128;

  struct Config {
    // Playbacks at once, stopped ones still fading out included. A start with every slot taken
    // is dropped and counted; one-shots started and not yet played hold their slots, so none
    // is lost between two blocks.
    int maxVoices = 128;  // at most kMaxVoices
  };

  explicit Mixer(Config config);
  Mixer() : Mixer(Config{}) {}
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- App thread ----

  // The sounds it plays, by id; the library outlives every block rendered.
  SoundLibrary& sounds() { return sounds_; }
  const SoundLibrary& sounds() const { return sounds_; }

  // Starts sound `sound` at `offsetMs` into it, playing it through `loops` times (1: once).
  // A new playback plays at volume 1 until a volume is set. Returns an invalid handle when no
  // voice is free (the start is dropped; nothing fails) or `sound` is not in the library.
  Playback start(SoundId sound, double offsetMs, int loops);
  // Sets the playback's volume from the frame the next state published takes effect on.
  // Values are clamped to 0..1 here.
  void setVolume(Playback playback, double volume);
  // Stops `playback` and starts `sound` in its place, in its voice, so however many restarts
  // come between two blocks they hold one voice. On the first frame of the block the old
  // playback starts to fade out and the new one to rise, both over kFadeFrames, so the restart
  // does not click; a volume set before the block is what the new one rises to (0 keeps it
  // silent). A voice fades up to four stopped or replaced playbacks at once: only restarts in
  // every block, with blocks shorter than kFadeFrames / 4, cut a fade short. Returns the new
  // handle; the old one reads as ended. An invalid `playback`, or one whose voice a later start
  // took, gives a start in a free voice that rises the same way (when none is free the start
  // is dropped and counted, as start()'s).
  Playback restart(Playback playback, SoundId sound, double offsetMs, int loops);
  // Stops the playback; it fades out over kFadeFrames so the cut does not click.
  void stop(Playback playback);
  // Runs the commit hook, then publishes what should sound, as changed since the last state
  // published, as one state that takes effect as soon as it can.
  void commit();
  // Publishes what should sound as one state that takes effect on frame `atFrame` of the mix
  // (see renderedFrames()), or as soon as it can when that has passed (kAtOnce: at once);
  // never before the state published before it. With nothing changed it publishes nothing,
  // unless `always` is set. For the commit hook, which may split what one commit changes
  // across frames this way.
  void publish(int64_t atFrame, bool always);
  // The serial the next state published carries (MixState::serial).
  uint32_t nextSerial() const;
  // The frame of the mix on which the state `serial` took effect (that of the first state
  // played at or after it, should the audio side have passed over it): once the audio side has
  // reported it, and while it is among the last few hundred reports. Where reports were dropped
  // (the app had not read them for a long time) the next one reported stands for it.
  std::optional<int64_t> effectFrame(uint32_t serial);
  // Called at the start of every commit(), whether or not anything changed: the one moment
  // where everything a step changed meets, before it is published. The hook may change what
  // should sound (its changes go into this commit) and may publish() parts of it on frames of
  // their own, but must not commit itself. Replaces an earlier hook; an empty function removes
  // it.
  void setCommitHook(std::function<void()> hook);

  // The frames of the mix the audio side has rendered so far (0 before the first block). Where
  // the audio renders in the same thread (offline), the next commit takes effect on exactly
  // this frame; with a device, on the first block the device starts after the commit.
  // Wait-free where render() runs; elsewhere, what the frame source says.
  int64_t renderedFrames() const;

  // Live readings, published by the audio side after each block (on the page at frame rate,
  // when they change; the page's worklet sends no positions, so there position() reads 0).
  StereoPeak peak(Playback playback) const;
  bool ended(Playback playback) const;        // its loops are used up, or it was stopped
  int64_t position(Playback playback) const;  // frames into the sound; 0 once ended

  // Whether anything may be heard or still reads a level: a playback that runs, has not been
  // stopped and has a volume above 0, or a peak reading above 0. While nothing sounds, every
  // peak reads 0 and stays so until a playback is started or given a volume.
  bool sounding() const;

  // Starts dropped because no voice was free (should stay 0).
  uint64_t droppedStarts() const;

  // ---- Audio thread ----

  // Renders `frames` stereo frames into `out` (interleaved, overwritten). Real-time safe.
  void render(float* out, int frames) noexcept;

  // ---- Where the audio side runs elsewhere, on its behalf (instead of render()) ----

  // The states published, for what carries them to the audio side.
  MixInbox& inbox() noexcept;
  // Where the audio side's reports are queued (MixEngine).
  EffectQueue& effects() noexcept;
  // One entry per voice slot, for the audio side's readings.
  VoiceReadings* readings() noexcept;
  int voiceCount() const;
  // Where renderedFrames() comes from (app thread): the audio side's own count of frames.
  void setFrameSource(std::function<int64_t()> source);

 private:
  struct Impl;
  SoundLibrary sounds_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pads
