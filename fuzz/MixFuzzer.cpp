// Fuzz target: messages to the audio side, as the page's script could pass them to its worklet
// (MixWire.h), through the readers and, for the states they take, the engine's check of every
// slot and a block rendered from it. The input is a series of messages, each a 16-bit length
// and its bytes. Any read outside the sounds (a sanitizer report), an output sample that is
// not finite or beyond full scale, or a reading that is not a magnitude is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/shared/audio/MixEngine.h"
#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/MixWire.h"
#include "platform/shared/audio/SoundLibrary.h"
#include "platform/shared/audio/VoiceReadings.h"

namespace {

constexpr int kBlockFrames = 128;

// Sounds of one, three and 500 frames, and one whose samples never arrive.
struct Side {
  Side()
      : readings(pads::kMaxVoices), engine(pads::kMaxVoices, readings.data(), sounds, effects) {
    sounds.add(pads::Sound{"one", {0.5f, -0.5f}});
    sounds.add(pads::Sound{"three", {1, -1, 0.25f, 0.25f, -1, 1}});
    sounds.add(pads::Sound{"loud", std::vector<float>(1000, 0.9f)});
    sounds.add("late");
  }
  pads::SoundLibrary sounds;
  std::vector<pads::VoiceReadings> readings;
  pads::EffectQueue effects;
  pads::MixEngine engine;
  pads::MixInbox inbox;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Side side;
  pads::MixState state;
  std::vector<pads::VoiceReadings> theirs(pads::kMaxVoices);
  pads::EffectQueue theirEffects;
  std::vector<float> out(kBlockFrames * pads::kChannels);
  while (size >= 2) {
    const size_t length = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::span message(reinterpret_cast<const std::byte*>(data + 2), length);
    data += 2 + length;
    size -= 2 + length;
    if (pads::mixwire::readState(message, state)) side.inbox.post(state);
    side.engine.render(side.inbox, out.data(), kBlockFrames);
    while (side.effects.front()) side.effects.pop();
    for (const float x : out)
      if (!(std::fabs(x) <= 1)) std::abort();
    while (theirEffects.front()) theirEffects.pop();
    if (pads::mixwire::readReadings(message, theirs.data(), theirs.size(), theirEffects)) {
      for (const pads::VoiceReadings& r : theirs)
        if (!(r.left.load() >= 0 && std::isfinite(r.left.load()) && r.right.load() >= 0 &&
              std::isfinite(r.right.load())))
          std::abort();
    }
  }
  return 0;
}
