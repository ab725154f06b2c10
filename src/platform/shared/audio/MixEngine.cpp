#include "platform/shared/audio/MixEngine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/shared/audio/DenormalGuard.h"

namespace pads {

namespace {

// A peak reading the app can use (peaks are magnitudes): a playback of samples that are not
// numbers reads 0, and one beyond the float range the largest float.
float reading(float peak) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  return peak <= kLargest ? peak : peak > 0 ? kLargest : 0;
}

}  // namespace

MixEngine::MixEngine(size_t voices, VoiceReadings* readings, const SoundLibrary& sounds,
                     EffectQueue& effects)
    : voices_(std::min(voices, kMaxVoices)),
      readings_(readings),
      sounds_(sounds),
      effects_(effects) {}

VoiceState MixEngine::checked(const VoiceState& wanted, const SoundLibrary& sounds) noexcept {
  if (wanted.generation == 0 || wanted.sound >= sounds.size()) return {};
  VoiceState v = wanted;
  const int64_t frames = sounds.samples(v.sound).frames;
  v.offsetFrames = std::max<int64_t>(v.offsetFrames, 0);
  if (frames > 0) v.offsetFrames = std::min(v.offsetFrames, frames - 1);
  v.loops = std::max(v.loops, 1);
  v.volume = v.volume > 0 ? std::min(v.volume, 1.0f) : 0;  // NaN included
  v.rises = v.rises != 0;
  v.stopped = v.stopped != 0;
  return v;
}

void MixEngine::apply(const MixState& state, int64_t at) noexcept {
  const size_t used = std::min<size_t>(state.used, voices_.size());
  used_ = std::max(used_, used);
  for (size_t slot = 0; slot < used; ++slot) {
    const VoiceState wanted = checked(state.voices[slot], sounds_);
    if (wanted.generation == 0) continue;
    Voice& voice = voices_[slot];
    if (voice.generation() != wanted.generation) {
      voice.start(wanted, sounds_.samples(wanted.sound), at);
    } else if (!voice.playing()) {
      // Its loops are used up, or it stopped: a stop that a later state takes back runs again.
      if (wanted.stopped || !voice.stopped()) continue;
      voice.revive();
      readings_[slot].ended.store(0, std::memory_order_release);
    }
    if (wanted.stopped) {
      stop(slot);
    } else {
      voice.setVolume(wanted.volume);
    }
  }
}

void MixEngine::stop(size_t slot) noexcept {
  voices_[slot].stop();
  end(slot);
  if (!voices_[slot].busy()) release(slot);
}

// The slot's playback is over: it reads 0 and ended from now on.
void MixEngine::end(size_t slot) noexcept {
  VoiceReadings& r = readings_[slot];
  r.left.store(0, std::memory_order_relaxed);
  r.right.store(0, std::memory_order_relaxed);
  r.position.store(0, std::memory_order_relaxed);
  r.ended.store(voices_[slot].generation(), std::memory_order_release);
}

// Hands the ended slot back to the app thread once nothing of it sounds any more; the next
// playback in it reads 0 until it has played.
void MixEngine::release(size_t slot) noexcept {
  readings_[slot].released.store(voices_[slot].generation(), std::memory_order_release);
}

void MixEngine::publish(size_t slot) noexcept {
  VoiceReadings& r = readings_[slot];
  const StereoPeak peak = voices_[slot].peak();
  r.left.store(reading(peak.left), std::memory_order_relaxed);
  r.right.store(reading(peak.right), std::memory_order_relaxed);
  r.position.store(voices_[slot].position(), std::memory_order_relaxed);
  r.of.store(voices_[slot].generation(), std::memory_order_release);
}

void MixEngine::renderVoices(float* out, int from, int frames) noexcept {
  if (frames <= 0) return;
  const int64_t at = frame_ + from;
  float* const into = out + static_cast<ptrdiff_t>(kChannels) * from;
  for (size_t slot = 0; slot < used_; ++slot) {
    Voice& voice = voices_[slot];
    if (!voice.busy()) continue;
    const bool wasPlaying = voice.playing();
    if (voice.waiting()) {
      const SoundSamples arrived = sounds_.samples(voice.sound());
      if (arrived.data != nullptr) voice.join(arrived, at);
    }
    const bool busy = voice.render(into, frames);
    if (voice.playing()) {
      publish(slot);
    } else if (wasPlaying) {
      end(slot);
    }
    if (!busy) release(slot);
  }
}

void MixEngine::takeEffect(const MixState& state, int64_t at) noexcept {
  apply(state, at);
  applied_ = state.serial;
  if (!effects_.full()) {
    effects_.back() = {.serial = state.serial, .frame = at};
    effects_.push();
  }
}

void MixEngine::render(MixInbox& inbox, float* out, int frames) noexcept {
  if (out == nullptr || frames <= 0) return;
  const DenormalGuard flushDenormals;
  std::memset(out, 0, sizeof(float) * kChannels * static_cast<size_t>(frames));
  if (const MixState* newest = inbox.takeAtOnce()) held_ = newest;
  int done = 0;  // frames of the block rendered
  for (;;) {
    const int64_t now = frame_ + done;
    // A state for at once passed over by a newer timed one holds nothing new.
    if (held_ != nullptr && publishedBefore(held_->serial, applied_)) held_ = nullptr;
    const MixState* timed = inbox.timed(0);
    if (held_ != nullptr && (timed == nullptr || publishedBefore(held_->serial, timed->serial))) {
      takeEffect(*held_, now);
      held_ = nullptr;
      continue;
    }
    if (timed == nullptr) break;
    const int64_t at = std::max(timed->atFrame, now);
    if (at >= frame_ + frames) break;
    const int upTo = static_cast<int>(at - frame_);
    renderVoices(out, done, upTo - done);
    done = upTo;
    // A newer timed state due on the same frame holds this one's changes.
    const MixState* newer = inbox.timed(1);
    if (newer != nullptr && std::max(newer->atFrame, at) == at) {
      inbox.popTimed();
      continue;
    }
    takeEffect(*timed, at);
    inbox.popTimed();
  }
  renderVoices(out, done, frames - done);
  leveller_.process(out, frames);
  limiter_.process(out, frames);
  frame_ += frames;
}

}  // namespace pads
