#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/audio/CommandQueue.h"
#include "platform/audio/DenormalGuard.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MixerCommand.h"
#include "platform/audio/Voice.h"

namespace pads {

namespace {

// What the audio thread publishes about one voice slot for the app thread to read.
struct SlotReadings {
  std::atomic<float> left{0};
  std::atomic<float> right{0};
  std::atomic<int64_t> position{0};
  // The generation of the playback the readings above are of: a playback restarted in place
  // reads 0 until its first block has played.
  std::atomic<uint32_t> of{0};
  // The generation of the last playback in this slot that ended, and of the last one whose slot
  // was handed back. The app owns a slot from start() until released == its generation.
  std::atomic<uint32_t> ended{0};
  std::atomic<uint32_t> released{0};
};

static_assert(std::atomic<float>::is_always_lock_free);
static_assert(std::atomic<int64_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// A peak reading the app can use (peaks are magnitudes): a playback of samples that are not
// numbers reads 0, and one beyond the float range the largest float.
float reading(float peak) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  return peak <= kLargest ? peak : peak > 0 ? kLargest : 0;
}

float clampVolume(double volume) {
  if (!(volume > 0)) return 0;  // NaN included
  return volume < 1 ? static_cast<float>(volume) : 1.0f;
}

// Rounds to the nearest frame inside the sound, at 48 frames per ms: 10 ms gives 480, or 479 in a
// sound of 480 frames. `frames` is at least 1, since start() and restart() turn empty sounds away.
// The checks run on the double, before a NaN or huge value could reach the integer cast.
int64_t offsetFrames(double offsetMs, int64_t frames) {
  const double offset = std::round(offsetMs * (kSampleRate / 1000.0));
  if (!(offset > 0)) return 0;
  if (offset >= static_cast<double>(frames - 1)) return frames - 1;
  return static_cast<int64_t>(offset);
}

}  // namespace

struct Mixer::Impl {
  explicit Impl(Config config)
      : voiceCount(static_cast<size_t>(std::max(config.maxVoices, 1))),
        queue(static_cast<size_t>(std::max(config.queueCapacity, 1))),
        generations(voiceCount, 0),
        readings(voiceCount),
        voices(voiceCount) {}

  const size_t voiceCount;
  CommandQueue<MixerCommand> queue;

  // App thread.
  std::vector<uint32_t> generations;  // of the latest playback started in each slot
  uint64_t dropped = 0;
  uint64_t droppedStarts = 0;

  // Both threads: written by the audio thread only.
  std::vector<SlotReadings> readings;

  // Audio thread.
  std::vector<Voice> voices;
  Limiter limiter;

  bool owns(Playback playback) const {
    return playback.slot < voiceCount && generations[playback.slot] == playback.generation &&
           playback.generation != 0;
  }

  // The slot's readings are the playback's own: it runs and has played a block.
  bool published(Playback playback) const {
    if (!owns(playback)) return false;
    const SlotReadings& r = readings[playback.slot];
    return r.ended.load(std::memory_order_acquire) != playback.generation &&
           r.of.load(std::memory_order_acquire) == playback.generation;
  }

  bool push(const MixerCommand& command) {
    if (queue.push(command)) return true;
    ++dropped;
    return false;
  }

  // The start of a playback in a voice: `slot`, or a free one when `slot` is kNone. Counts a
  // start dropped for want of a voice.
  Playback begin(MixerCommand::Type type, uint32_t slot, const Sound& sound, double offsetMs,
                 int loops) {
    if (slot == Playback::kNone) {
      for (uint32_t s = 0; s < voiceCount && slot == Playback::kNone; ++s) {
        if (readings[s].released.load(std::memory_order_acquire) == generations[s]) slot = s;
      }
      if (slot == Playback::kNone) {
        ++droppedStarts;
        return {};
      }
    }
    uint32_t generation = generations[slot] + 1;
    if (generation == 0) generation = 1;  // 0 means "never started"
    MixerCommand command;
    command.type = type;
    command.slot = slot;
    command.generation = generation;
    command.samples = sound.samples.data();
    command.frames = sound.frames();
    command.offsetFrames = offsetFrames(offsetMs, sound.frames());
    command.loops = std::max(loops, 1);
    if (!push(command)) return {};
    generations[slot] = generation;
    return {slot, generation};
  }

  void apply(const MixerCommand& command) noexcept {
    Voice& voice = voices[command.slot];
    if (command.type == MixerCommand::Type::Start || command.type == MixerCommand::Type::Restart) {
      voice.start(command);
      return;
    }
    if (!voice.playing() || voice.generation() != command.generation) return;
    if (command.type == MixerCommand::Type::SetVolume) {
      voice.setVolume(command.volume);
      return;
    }
    voice.stop();
    end(command.slot);
    if (!voice.busy()) release(command.slot);
  }

  // The slot's playback is over: it reads 0 and ended from now on.
  void end(size_t slot) noexcept {
    SlotReadings& r = readings[slot];
    r.left.store(0, std::memory_order_relaxed);
    r.right.store(0, std::memory_order_relaxed);
    r.position.store(0, std::memory_order_relaxed);
    r.ended.store(voices[slot].generation(), std::memory_order_release);
  }

  // Hands the ended slot back to the app thread once nothing of it sounds any more; the next
  // playback in it reads 0 until it has played.
  void release(size_t slot) noexcept {
    readings[slot].released.store(voices[slot].generation(), std::memory_order_release);
  }

  void publish(size_t slot) noexcept {
    SlotReadings& r = readings[slot];
    const StereoPeak peak = voices[slot].peak();
    r.left.store(reading(peak.left), std::memory_order_relaxed);
    r.right.store(reading(peak.right), std::memory_order_relaxed);
    r.position.store(voices[slot].position(), std::memory_order_relaxed);
    r.of.store(voices[slot].generation(), std::memory_order_release);
  }
};

Mixer::Mixer(Config config) : impl_(std::make_unique<Impl>(config)) {}

Mixer::~Mixer() = default;

Playback Mixer::start(const Sound& sound, double offsetMs, int loops) {
  if (sound.frames() == 0) return {};
  return impl_->begin(MixerCommand::Type::Start, Playback::kNone, sound, offsetMs, loops);
}

Playback Mixer::restart(Playback playback, const Sound& sound, double offsetMs, int loops) {
  Impl& m = *impl_;
  const bool inPlace = m.owns(playback);
  if (sound.frames() == 0) {
    stop(playback);
    return {};
  }
  const Playback next = m.begin(MixerCommand::Type::Restart,
                                inPlace ? playback.slot : Playback::kNone, sound, offsetMs, loops);
  return inPlace && !next.valid() ? playback : next;
}

void Mixer::setVolume(Playback playback, double volume) {
  if (!impl_->owns(playback)) return;
  MixerCommand command;
  command.type = MixerCommand::Type::SetVolume;
  command.slot = playback.slot;
  command.generation = playback.generation;
  command.volume = clampVolume(volume);
  impl_->push(command);
}

void Mixer::stop(Playback playback) {
  if (!impl_->owns(playback)) return;
  MixerCommand command;
  command.type = MixerCommand::Type::Stop;
  command.slot = playback.slot;
  command.generation = playback.generation;
  impl_->push(command);
}

void Mixer::commit() {
  impl_->queue.commit();
}

bool Mixer::ended(Playback playback) const {
  if (!impl_->owns(playback)) return true;
  return impl_->readings[playback.slot].ended.load(std::memory_order_acquire) ==
         playback.generation;
}

StereoPeak Mixer::peak(Playback playback) const {
  if (!impl_->published(playback)) return {};
  const SlotReadings& r = impl_->readings[playback.slot];
  return {r.left.load(std::memory_order_relaxed), r.right.load(std::memory_order_relaxed)};
}

int64_t Mixer::position(Playback playback) const {
  if (!impl_->published(playback)) return 0;
  return impl_->readings[playback.slot].position.load(std::memory_order_relaxed);
}

uint64_t Mixer::droppedCommands() const {
  return impl_->dropped;
}

uint64_t Mixer::droppedStarts() const {
  return impl_->droppedStarts;
}

void Mixer::render(float* out, int frames) noexcept {
  if (out == nullptr || frames <= 0) return;
  const DenormalGuard flushDenormals;
  Impl& m = *impl_;
  m.queue.consume([&m](const MixerCommand& command) noexcept { m.apply(command); });

  std::memset(out, 0, sizeof(float) * kChannels * static_cast<size_t>(frames));
  for (size_t slot = 0; slot < m.voiceCount; ++slot) {
    Voice& voice = m.voices[slot];
    if (!voice.busy()) continue;
    const bool wasPlaying = voice.playing();
    const bool busy = voice.render(out, frames);
    if (voice.playing()) {
      m.publish(slot);
    } else if (wasPlaying) {
      m.end(slot);
    }
    if (!busy) m.release(slot);
  }
  m.limiter.process(out, frames);
}

}  // namespace pads
