// The page's audio side: a module of its own, with memory of its own, that the audio worklet
// (mixer-worklet.js) runs. It holds the decoded sounds, handed over once at start-up, and the
// mixer's engine; the main thread's states arrive by message and the readings go back the same
// way. Everything here runs on the worklet's one thread, so a state taken now is the newest at
// the next block. It imports nothing: the worklet links it against no JavaScript.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/MixEngine.h"
#include "platform/audio/MixState.h"
#include "platform/audio/MixWire.h"
#include "platform/audio/Sound.h"
#include "platform/audio/VoiceReadings.h"

#define LOOPPADS_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace pads {
namespace {

// A render quantum is 128 frames; the block leaves room for larger ones.
constexpr int kBlockFrames = 1024;

struct Worklet {
  Worklet(size_t voiceCount, size_t soundCount)
      : sounds(soundCount),
        readings(voiceCount),
        engine(voiceCount, readings.data()),
        inbox(mixwire::wordsFor(voiceCount)),
        outbox(mixwire::wordsFor(voiceCount)) {
    state.voices.resize(voiceCount);
  }

  std::vector<Sound> sounds;
  std::vector<VoiceReadings> readings;
  MixEngine engine;
  MixState state;
  bool fresh = false;  // `state` has not been applied yet
  std::vector<uint32_t> inbox;
  std::vector<uint32_t> outbox;
  size_t outboxWords = 0;
  float block[kBlockFrames * kChannels] = {};
};

Worklet* worklet = nullptr;

}  // namespace
}  // namespace pads

using pads::worklet;

// Makes the audio side for `voices` voice slots and `sounds` sounds.
LOOPPADS_EXPORT void looppads_open(int voices, int sounds) {
  if (!worklet && voices > 0 && sounds >= 0)
    worklet = new pads::Worklet(static_cast<size_t>(voices), static_cast<size_t>(sounds));
}

// Room for sound `index`, `frames` stereo frames long, for the worklet to fill with interleaved
// samples; null when there is no such sound.
LOOPPADS_EXPORT float* looppads_sound(int index, int frames) {
  if (!worklet || index < 0 || static_cast<size_t>(index) >= worklet->sounds.size() || frames <= 0)
    return nullptr;
  pads::Sound& sound = worklet->sounds[static_cast<size_t>(index)];
  sound.samples.assign(static_cast<size_t>(frames) * pads::kChannels, 0.0f);
  return sound.samples.data();
}

// Where a state message of up to `words` words is put before looppads_take_state.
LOOPPADS_EXPORT uint32_t* looppads_inbox(int words) {
  if (!worklet || words < 0 || static_cast<size_t>(words) > worklet->inbox.size()) return nullptr;
  return worklet->inbox.data();
}

// Takes the state of `words` words put into the inbox; it applies at the next block.
LOOPPADS_EXPORT void looppads_take_state(int words) {
  if (!worklet || words < 0 || static_cast<size_t>(words) > worklet->inbox.size()) return;
  const std::span<const uint32_t> message(worklet->inbox.data(), static_cast<size_t>(words));
  if (pads::mixwire::readState(message, worklet->sounds, worklet->state)) worklet->fresh = true;
}

// Renders `frames` frames (at most the block's size) and returns them, interleaved.
LOOPPADS_EXPORT float* looppads_render(int frames) noexcept {
  if (!worklet || frames <= 0 || frames > pads::kBlockFrames) return nullptr;
  worklet->engine.render(worklet->fresh ? &worklet->state : nullptr, worklet->block, frames);
  worklet->fresh = false;
  return worklet->block;
}

// Writes the readings of the slots in use into the outbox and returns it;
// looppads_readings_words tells its length.
LOOPPADS_EXPORT uint32_t* looppads_readings() {
  if (!worklet) return nullptr;
  worklet->outboxWords =
      pads::mixwire::writeReadings(worklet->readings.data(), worklet->state.used, worklet->outbox.data());
  return worklet->outbox.data();
}

LOOPPADS_EXPORT int looppads_readings_words() {
  return worklet ? static_cast<int>(worklet->outboxWords) : 0;
}
