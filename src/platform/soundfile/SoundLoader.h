#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/Sound.h"

namespace pads {

// Decodes a sound file (WAV, FLAC, Ogg/Vorbis, Opus: whatever libsndfile reads) and converts
// it to the program's format: 48 kHz stereo float. Mono is spread to both sides; more than two
// channels are mixed down to stereo; other rates are resampled with high-quality band-limited
// conversion. Throws AssetError naming the file when it is missing, unreadable, corrupt,
// truncated or holds no audio. App thread, before the audio device starts; allocates.
Sound loadSound(const std::filesystem::path& file, std::string name);

}  // namespace pads
