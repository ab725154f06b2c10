// Fuzz target: sound file bytes through libsndfile's virtual I/O, the channel folding and the
// rate conversion to a Sound. Every refusal must be an AssetError; anything else (a crash, a
// sanitizer report, another exception, a sound not in the program's format) is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ports/AssetError.h"
#include "platform/backends/soundfile/SoundLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const pads::Sound sound =
        pads::decodeSound(std::as_bytes(std::span(data, size)), "fuzz/sound", "fuzz");
    if (sound.samples.empty() || sound.samples.size() % pads::kChannels != 0) std::abort();
    for (const float sample : sound.samples)
      if (!std::isfinite(sample)) std::abort();
  } catch (const pads::AssetError&) {
  }
  return 0;
}
