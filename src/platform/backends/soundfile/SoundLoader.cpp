#include "platform/backends/soundfile/SoundLoader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/shared/files/AssetFile.h"
#include "platform/backends/soundfile/Resample.h"
#include "platform/backends/soundfile/WavHeader.h"

namespace pads {

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr sf_count_t kReadFrames = 16384;
// Channels past the first two (centre, surrounds, LFE) are folded into both sides at -3 dB,
// so nothing in the file is lost and a centred part stays centred.
constexpr float kFoldGain = 0.70710678f;

// libsndfile's virtual I/O over bytes in memory.
struct MemoryFile {
  std::span<const std::byte> bytes;
  sf_count_t at = 0;

  static MemoryFile& of(void* user) { return *static_cast<MemoryFile*>(user); }
  sf_count_t size() const { return static_cast<sf_count_t>(bytes.size()); }

  static sf_count_t length(void* user) { return of(user).size(); }
  static sf_count_t seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& m = of(user);
    const sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? m.size() : 0;
    // Positions stay within the bytes, so no offset arithmetic can overflow later.
    if (offset < -base || offset > m.size() - base) return -1;
    m.at = base + offset;
    return m.at;
  }
  static sf_count_t read(void* out, sf_count_t count, void* user) {
    MemoryFile& m = of(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, m.size() - m.at);
    if (n > 0) std::memcpy(out, m.bytes.data() + m.at, static_cast<size_t>(n));
    m.at += n;
    return n;
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* user) { return of(user).at; }
};

// The fold of one side of a frame (`first` plus the extra channels) where its float sum
// overflows: the same sum in double, held to the float range.
float foldBeyondFloat(float first, const float* frame, int channels) {
  double sum = first;
  for (int c = 2; c < channels; ++c) sum += static_cast<double>(kFoldGain) * frame[c];
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(sum, -kLargest, kLargest));
}

// Appends `frames` frames of `channels`-channel audio to `stereo` as left/right pairs.
void appendStereo(const std::vector<float>& in, sf_count_t frames, int channels,
                  std::vector<float>& stereo) {
  for (sf_count_t f = 0; f < frames; ++f) {
    const float* frame = &in[static_cast<size_t>(f * channels)];
    float left = frame[0];
    float right = channels > 1 ? frame[1] : frame[0];
    for (int c = 2; c < channels; ++c) {
      left += kFoldGain * frame[c];
      right += kFoldGain * frame[c];
    }
    if (!std::isfinite(left)) left = foldBeyondFloat(frame[0], frame, channels);
    if (!std::isfinite(right)) right = foldBeyondFloat(frame[1], frame, channels);
    stereo.push_back(left);
    stereo.push_back(right);
  }
}

// A sound that peaks above kMaxSoundPeak is scaled down as a whole to peak at full scale.
void limitPeak(std::vector<float>& samples) {
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::fabs(x));
  if (peak <= kMaxSoundPeak) return;
  const double scale = 1.0 / peak;
  for (float& x : samples) x = static_cast<float>(x * scale);
}

std::string tooLong(int64_t frames, int rate) {
  return "too long: " + std::to_string(frames / rate) + " seconds (at most " +
         std::to_string(kMaxSoundSeconds / 60) + " minutes)";
}

}  // namespace

Sound loadSound(const std::filesystem::path& file, std::string name) {
  const std::optional<std::vector<std::byte>> bytes = readAssetFile(file);
  if (!bytes) throw AssetError(file, "file not found");
  return decodeSound(*bytes, file, std::move(name));
}

Sound decodeSound(std::span<const std::byte> bytes, const std::filesystem::path& file,
                  std::string name) {
  if (bytes.empty()) throw AssetError(file, "empty file");
  MemoryFile memory{bytes};
  SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write,
                   &MemoryFile::tell};
  SF_INFO info{};
  const SndfilePtr sound(sf_open_virtual(&io, SFM_READ, &info, &memory));
  if (!sound) {
    throw AssetError(file,
                     std::string("not a sound file, or corrupt (") + sf_strerror(nullptr) + ")");
  }
  if (info.channels < 1 || info.samplerate < 1) throw AssetError(file, "bad header");
  if (info.channels > kMaxSoundChannels) {
    throw AssetError(file, "too many channels: " + std::to_string(info.channels) + " (at most " +
                               std::to_string(kMaxSoundChannels) + ")");
  }
  if (info.samplerate < kMinSoundRate || info.samplerate > kMaxSoundRate) {
    throw AssetError(file, "unsupported sample rate " + std::to_string(info.samplerate) + " Hz (" +
                               std::to_string(kMinSoundRate) + " to " +
                               std::to_string(kMaxSoundRate) + " Hz are read)");
  }
  if (info.frames == 0) throw AssetError(file, "holds no audio");

  const int64_t maxFrames = int64_t{kMaxSoundSeconds} * info.samplerate;
  // Streams of unknown length report the largest count; there is nothing to hold them to.
  std::optional<int64_t> promised;
  if (info.frames != SF_COUNT_MAX) promised = info.frames;
  if (const auto declared = wavDeclaredFrames(bytes); declared && *declared > info.frames) {
    promised = *declared;
  }
  if (promised && *promised > maxFrames)
    throw AssetError(file, tooLong(*promised, info.samplerate));

  Sound result{std::move(name), {}};
  // Sized once for what the file declares: growing by doubling would leave up to half again
  // of every sound's samples allocated and never used.
  if (promised) result.samples.reserve(static_cast<size_t>(*promised) * kChannels);
  std::vector<float> chunk(static_cast<size_t>(kReadFrames * info.channels));
  int64_t read = 0;
  while (const sf_count_t n = sf_readf_float(sound.get(), chunk.data(), kReadFrames)) {
    if (n < 0) break;
    for (sf_count_t i = 0; i < n * info.channels; ++i) {
      if (!std::isfinite(chunk[static_cast<size_t>(i)])) {
        throw AssetError(file, "corrupt: holds samples that are not numbers");
      }
    }
    appendStereo(chunk, n, info.channels, result.samples);
    read += n;
    if (read > maxFrames) throw AssetError(file, tooLong(read, info.samplerate));
  }

  if (promised && read < *promised) {
    throw AssetError(file, "truncated: " + std::to_string(read) + " of " +
                               std::to_string(*promised) + " frames");
  }
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR) {
    throw AssetError(file, std::string("corrupt: ") + sf_strerror(sound.get()));
  }
  if (read == 0) throw AssetError(file, "holds no audio");

  // A stream that declared no length grew as it was read.
  result.samples.shrink_to_fit();
  limitPeak(result.samples);
  if (info.samplerate != kSampleRate && !resampleToProgramRate(result.samples, info.samplerate)) {
    throw AssetError(file, "unsupported sample rate " + std::to_string(info.samplerate) + " Hz");
  }
  // A frame or two at a high rate can round to nothing at ours; a sound is never empty.
  if (result.samples.empty()) throw AssetError(file, "holds no audio (under one frame at 48 kHz)");
  return result;
}

}  // namespace pads
