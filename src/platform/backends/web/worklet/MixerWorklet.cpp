// The page's audio side: a module of its own, with memory of its own, that the audio worklet
// (mixer-worklet.js) runs. It holds the sound library, whose samples arrive while it plays, and
// the mixer's engine; the main thread's states arrive by message and the readings go back the
// same way, both as the bytes MixWire.h lays out. Everything here runs on the worklet's one
// thread: states are posted into the engine's inbox as they come and taken on their frames. The mix's
// frames are the audio context's own (the first block starts on the context's frame), so that a
// frame the main thread names is the one it plays. It imports nothing: the worklet links it
// against no JavaScript.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared/audio/MixEngine.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/MixWire.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "platform/shared/audio/VoiceReadings.h"

#define LOOPPADS_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace pads {
namespace {

// A render quantum is 128 frames; the block leaves room for larger ones.
constexpr int kBlockFrames = 1024;
// The longest sound the toy plays: ten minutes.
constexpr int kLongestSound = 10 * 60 * kSampleRate;
// Room for the pack's samples: 48 MiB, 31 loops of 180,000 frames and the one-shots. A sound
// beyond it gets memory of its own (allocated as it arrives).
constexpr size_t kPackFloats = size_t{12} << 20;

struct Worklet {
  Worklet(size_t voiceCount, size_t soundCount)
      : readings(voiceCount),
        engine(voiceCount, readings.data(), library, effects),
        arriving(soundCount, nullptr),
        arrivingFrames(soundCount, 0),
        beyondPack(soundCount) {
    for (size_t i = 0; i < soundCount; ++i) library.add(std::to_string(i));
  }

  SoundLibrary library;
  std::vector<VoiceReadings> readings;
  EffectQueue effects;
  MixEngine engine;
  MixInbox inbox;
  MixState incoming;  // where a state message is written
  MixState taken;     // the state read from it
  uint32_t used = 0;  // slots in use, as the newest state says
  bool started = false;
  mixwire::ReadingsMessage outbox;
  mixwire::ReadingsMessage posted;  // the last readings handed out
  size_t outboxBytes = 0;
  // The pack's samples, one sound after the other: made and touched before anything plays, so
  // that no sound's arrival allocates or faults in memory while the toy plays.
  std::vector<float> pack = std::vector<float>(kPackFloats);
  size_t packUsed = 0;
  // Per sound, where its samples are copied in (in the pack, or made for a sound beyond it),
  // and its frames.
  std::vector<float*> arriving;
  std::vector<int64_t> arrivingFrames;
  std::vector<std::vector<float>> beyondPack;  // sounds the pack had no room left for
  float block[kBlockFrames * kChannels] = {};
};

Worklet* worklet = nullptr;

}  // namespace
}  // namespace pads

using pads::worklet;

// Makes the audio side for `voices` voice slots and `sounds` sounds.
LOOPPADS_EXPORT void looppads_open(int voices, int sounds) {
  if (!worklet && voices > 0 && sounds >= 0 &&
      static_cast<size_t>(sounds) <= pads::SoundLibrary::kCapacity)
    worklet = new pads::Worklet(static_cast<size_t>(voices), static_cast<size_t>(sounds));
}

// Room for sound `index`, `frames` stereo frames long, for the worklet to fill with interleaved
// samples (in parts, across render quanta) before looppads_sound_arrived; null when there is no
// such sound or it arrived already. A room in the pack's memory costs nothing.
LOOPPADS_EXPORT float* looppads_sound(int index, int frames) {
  using pads::kLongestSound;
  if (!worklet || index < 0 || static_cast<size_t>(index) >= worklet->arriving.size() ||
      frames <= 0 || frames > kLongestSound ||
      worklet->library.ready(static_cast<pads::SoundId>(index)))
    return nullptr;
  pads::Worklet& w = *worklet;
  const auto i = static_cast<size_t>(index);
  const size_t floats = static_cast<size_t>(frames) * pads::kChannels;
  if (w.arriving[i] == nullptr || w.arrivingFrames[i] != frames) {
    if (w.pack.size() - w.packUsed >= floats) {
      w.arriving[i] = w.pack.data() + w.packUsed;
      w.packUsed += floats;
    } else {
      w.beyondPack[i].resize(floats);
      w.arriving[i] = w.beyondPack[i].data();
    }
    w.arrivingFrames[i] = frames;
  }
  return w.arriving[i];
}

// The samples of sound `index` are all in its room: it plays from the next block on.
LOOPPADS_EXPORT void looppads_sound_arrived(int index) {
  if (!worklet || index < 0 || static_cast<size_t>(index) >= worklet->arriving.size()) return;
  const auto i = static_cast<size_t>(index);
  worklet->library.arriveHeld(static_cast<pads::SoundId>(index), worklet->arriving[i],
                              worklet->arrivingFrames[i]);
}

// Where a state message of `bytes` bytes is put before looppads_take_state; null when no state
// is that large.
LOOPPADS_EXPORT void* looppads_inbox(int bytes) {
  if (!worklet || bytes < 0 || static_cast<size_t>(bytes) > sizeof(pads::MixState)) return nullptr;
  return &worklet->incoming;
}

// Takes the state of `bytes` bytes put into the inbox; it applies on its frame (MixInbox). A
// message that is not a state is dropped.
LOOPPADS_EXPORT void looppads_take_state(int bytes) {
  if (!worklet || bytes < 0 || static_cast<size_t>(bytes) > sizeof(pads::MixState)) return;
  pads::Worklet& w = *worklet;
  const std::span message(reinterpret_cast<const std::byte*>(&w.incoming),
                          static_cast<size_t>(bytes));
  if (!pads::mixwire::readState(message, w.taken)) return;
  w.used = std::max(w.used, w.taken.used);
  w.inbox.post(w.taken);
}

// Renders `frames` frames (at most the block's size), the first on the context's frame
// `contextFrame`, and returns them, interleaved.
LOOPPADS_EXPORT float* looppads_render(int frames, double contextFrame) noexcept {
  if (!worklet || frames <= 0 || frames > pads::kBlockFrames) return nullptr;
  pads::Worklet& w = *worklet;
  if (!w.started && contextFrame >= 0 && contextFrame < 9.0e15)
    w.engine.startAt(static_cast<int64_t>(contextFrame));
  w.started = true;
  w.engine.render(w.inbox, w.block, frames);
  return w.block;
}

// The readings of the slots in use when they differ from the last ones handed out, or null;
// looppads_readings_bytes tells the message's length.
LOOPPADS_EXPORT void* looppads_readings() {
  if (!worklet) return nullptr;
  const size_t bytes =
      pads::mixwire::writeReadings(worklet->readings.data(), worklet->used, worklet->effects,
                                   worklet->outbox);
  if (bytes == worklet->outboxBytes && std::memcmp(&worklet->outbox, &worklet->posted, bytes) == 0)
    return nullptr;
  std::memcpy(&worklet->posted, &worklet->outbox, bytes);
  worklet->outboxBytes = bytes;
  return &worklet->outbox;
}

// The largest readings message.
LOOPPADS_EXPORT int looppads_readings_capacity() {
  return static_cast<int>(sizeof(pads::mixwire::ReadingsMessage));
}

LOOPPADS_EXPORT int looppads_readings_bytes() {
  return worklet ? static_cast<int>(worklet->outboxBytes) : 0;
}
