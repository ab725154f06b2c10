#include "platform/shared/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/shared/audio/MixEngine.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace pads {

namespace {

float clampVolume(double volume) {
  if (!(volume > 0)) return 0;  // NaN included
  return volume < 1 ? static_cast<float>(volume) : 1.0f;
}

// Within the sound where its length is known; the audio side keeps the offset of a sound that
// has not arrived within its length once it is there.
int64_t offsetFrames(double offsetMs, int64_t frames) {
  const double offset = std::round(offsetMs * (kSampleRate / 1000.0));
  if (!(offset > 0)) return 0;
  const double last = frames > 0 ? static_cast<double>(frames - 1) : double{INT32_MAX};
  if (offset >= last) return static_cast<int64_t>(last);
  return static_cast<int64_t>(offset);
}

}  // namespace

struct Mixer::Impl {
  Impl(Config config, const SoundLibrary& library)
      : voiceCount(std::clamp<size_t>(static_cast<size_t>(std::max(config.maxVoices, 1)), 1,
                                      kMaxVoices)),
        sounds(library),
        readings(voiceCount),
        engine(voiceCount, readings.data(), library, effects) {}

  const size_t voiceCount;
  const SoundLibrary& sounds;

  // App thread.
  MixState state;  // what should sound now
  bool changed = false;
  uint64_t droppedStarts = 0;
  uint32_t serial = 0;  // of the last state published
  // The audio side's reports, oldest first, as far back as kHeard of them.
  static constexpr size_t kHeard = 256;
  std::array<MixEffect, kHeard> heard{};
  size_t heardCount = 0;
  size_t heardNext = 0;
  uint32_t forgotten = 0;  // the newest serial whose report no longer is among them

  // From the app thread to the audio side, and back.
  MixInbox inbox;
  EffectQueue effects;
  // Both threads: written by the audio side only.
  std::vector<VoiceReadings> readings;
  // Audio thread.
  MixEngine engine;
  // Written by the audio side after each block.
  std::atomic<int64_t> rendered{0};
  // App thread.
  std::function<void()> commitHook;
  std::function<int64_t()> frameSource;  // where the audio side runs elsewhere

  // The playback is the latest in its slot (it may have ended since).
  VoiceState* owned(Playback playback) {
    if (playback.slot >= voiceCount || playback.generation == 0) return nullptr;
    VoiceState& voice = state.voices[playback.slot];
    return voice.generation == playback.generation ? &voice : nullptr;
  }
  const VoiceState* owned(Playback playback) const {
    return const_cast<Impl*>(this)->owned(playback);
  }

  // The slot's readings are the playback's own: it runs and has played a block.
  bool readable(Playback playback) const {
    if (!owned(playback)) return false;
    const VoiceReadings& r = readings[playback.slot];
    return r.ended.load(std::memory_order_acquire) != playback.generation &&
           r.of.load(std::memory_order_acquire) == playback.generation;
  }

  // A new playback in slot `slot`, or in a free one when `slot` is kNone. Counts a start dropped
  // for want of a voice.
  Playback begin(uint32_t slot, SoundId sound, double offsetMs, int loops, bool rises) {
    if (slot == Playback::kNone) {
      for (uint32_t s = 0; s < voiceCount && slot == Playback::kNone; ++s) {
        if (readings[s].released.load(std::memory_order_acquire) == state.voices[s].generation)
          slot = s;
      }
      if (slot == Playback::kNone) {
        ++droppedStarts;
        return {};
      }
    }
    VoiceState& voice = state.voices[slot];
    uint32_t generation = voice.generation + 1;
    if (generation == 0) generation = 1;  // 0 means "never started"
    voice = VoiceState{.sound = sound,
                       .generation = generation,
                       .offsetFrames = offsetFrames(offsetMs, sounds.frames(sound)),
                       .loops = std::max(loops, 1),
                       .rises = rises};
    state.used = std::max(state.used, slot + 1);
    changed = true;
    return {slot, generation};
  }
};

Mixer::Mixer(Config config) : impl_(std::make_unique<Impl>(config, sounds_)) {}

Mixer::~Mixer() = default;

Playback Mixer::start(SoundId sound, double offsetMs, int loops) {
  if (sound >= sounds_.size()) return {};
  return impl_->begin(Playback::kNone, sound, offsetMs, loops, false);
}

Playback Mixer::restart(Playback playback, SoundId sound, double offsetMs, int loops) {
  Impl& m = *impl_;
  if (sound >= sounds_.size()) {
    stop(playback);
    return {};
  }
  return m.begin(m.owned(playback) ? playback.slot : Playback::kNone, sound, offsetMs, loops,
                 true);
}

void Mixer::setVolume(Playback playback, double volume) {
  VoiceState* voice = impl_->owned(playback);
  const float level = clampVolume(volume);
  if (!voice || voice->stopped || voice->volume == level) return;
  voice->volume = level;
  impl_->changed = true;
}

void Mixer::stop(Playback playback) {
  VoiceState* voice = impl_->owned(playback);
  if (!voice || voice->stopped) return;
  voice->stopped = true;
  impl_->changed = true;
}

void Mixer::setCommitHook(std::function<void()> hook) {
  impl_->commitHook = std::move(hook);
}

int64_t Mixer::renderedFrames() const {
  if (impl_->frameSource) return impl_->frameSource();
  return impl_->rendered.load(std::memory_order_acquire);
}

void Mixer::setFrameSource(std::function<int64_t()> source) {
  impl_->frameSource = std::move(source);
}

void Mixer::commit() {
  Impl& m = *impl_;
  if (m.commitHook) m.commitHook();
  publish(kAtOnce, false);
}

void Mixer::publish(int64_t atFrame, bool always) {
  Impl& m = *impl_;
  if (!m.changed && !always) return;
  m.state.serial = ++m.serial;
  m.state.atFrame = atFrame;
  m.inbox.post(m.state);
  m.changed = false;
}

uint32_t Mixer::nextSerial() const {
  return impl_->serial + 1;
}

std::optional<int64_t> Mixer::effectFrame(uint32_t serial) {
  Impl& m = *impl_;
  for (const MixEffect* e = m.effects.front(); e != nullptr; e = m.effects.front()) {
    if (m.heardCount == Impl::kHeard) {
      m.forgotten = m.heard[m.heardNext].serial;
      --m.heardCount;
    }
    m.heard[m.heardNext] = *e;
    m.heardNext = (m.heardNext + 1) % Impl::kHeard;
    ++m.heardCount;
    m.effects.pop();
  }
  if (!publishedBefore(m.forgotten, serial)) return std::nullopt;
  // The first state reported at or after `serial` carried its changes.
  for (size_t i = 0; i < m.heardCount; ++i) {
    const MixEffect& e = m.heard[(m.heardNext + Impl::kHeard - m.heardCount + i) % Impl::kHeard];
    if (!publishedBefore(e.serial, serial)) return e.frame;
  }
  return std::nullopt;
}

bool Mixer::ended(Playback playback) const {
  if (!impl_->owned(playback)) return true;
  return impl_->readings[playback.slot].ended.load(std::memory_order_acquire) ==
         playback.generation;
}

StereoPeak Mixer::peak(Playback playback) const {
  if (!impl_->readable(playback)) return {};
  const VoiceReadings& r = impl_->readings[playback.slot];
  return {r.left.load(std::memory_order_relaxed), r.right.load(std::memory_order_relaxed)};
}

int64_t Mixer::position(Playback playback) const {
  if (!impl_->readable(playback)) return 0;
  return impl_->readings[playback.slot].position.load(std::memory_order_relaxed);
}

bool Mixer::sounding() const {
  const Impl& m = *impl_;
  for (uint32_t slot = 0; slot < m.state.used; ++slot) {
    const VoiceState& voice = m.state.voices[slot];
    const VoiceReadings& r = m.readings[slot];
    if (voice.generation != 0 && !voice.stopped && voice.volume > 0 &&
        r.ended.load(std::memory_order_acquire) != voice.generation)
      return true;
    if (r.left.load(std::memory_order_relaxed) > 0 || r.right.load(std::memory_order_relaxed) > 0)
      return true;
  }
  return false;
}

uint64_t Mixer::droppedStarts() const {
  return impl_->droppedStarts;
}

void Mixer::render(float* out, int frames) noexcept {
  impl_->engine.render(impl_->inbox, out, frames);
  if (frames > 0) impl_->rendered.fetch_add(frames, std::memory_order_release);
}

MixInbox& Mixer::inbox() noexcept {
  return impl_->inbox;
}

EffectQueue& Mixer::effects() noexcept {
  return impl_->effects;
}

VoiceReadings* Mixer::readings() noexcept {
  return impl_->readings.data();
}

int Mixer::voiceCount() const {
  return static_cast<int>(impl_->voiceCount);
}

}  // namespace pads
