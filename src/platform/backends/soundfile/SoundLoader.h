#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/shared/audio/Sound.h"

namespace pads {

// What the loader accepts. A loop pack is a handful of seconds per sound; these bounds keep a
// stray file (an hour-long recording, a 64-channel session) from taking all memory or minutes
// of start-up, and keep the rate conversion inside what libsamplerate does well.
inline constexpr int kMaxSoundSeconds = 600;
inline constexpr int kMaxSoundChannels = 8;  // up to 7.1; more has no sane fold to stereo
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 192000;
// The loudest a sound may peak as decoded (+24 dBFS): float files may go beyond full scale, and
// the master limiter takes care of that, but a sound louder than this is scaled down.
inline constexpr float kMaxSoundPeak = 16;

// Reads a sound file (WAV, FLAC, Ogg/Vorbis, Opus: whatever libsndfile reads) and converts
// it to the program's format: 48 kHz stereo float. Mono is spread to both sides; more than two
// channels are mixed down to stereo; other rates are resampled with high-quality band-limited
// conversion. Throws AssetError naming the file when it is missing, cannot be read (saying
// "permission denied" when that is why; see readAssetFile), is corrupt, truncated, holds no
// audio or is outside the limits above. A sound that peaks above kMaxSoundPeak once decoded and folded to stereo
// (huge but finite float samples) is scaled down as a whole to peak at full scale: it plays
// with its shape kept, at a level like any other loop's. A sound it returns holds at least one
// frame, every sample finite and, but for the rate conversion's ripple, within kMaxSoundPeak.
// App thread, before the audio device starts; allocates.
Sound loadSound(const std::filesystem::path& file, std::string name);

// The same from the file's bytes, already read; `file` names it in errors. This is where every
// byte of a sound file is interpreted (libsndfile reads `bytes` through its virtual I/O), so it
// is also the fuzzers' way in.
Sound decodeSound(std::span<const std::byte> bytes, const std::filesystem::path& file,
                  std::string name);

}  // namespace pads
