/*
 * Decodes one file in stages: checks on the file system, then the header, then the samples chunk
 * by chunk, and last the change of rate. The number of frames promised up front is held against
 * the number really read, so a file cut short is refused rather than returned in part. Failures
 * found on the way throw AssetError, and SndfilePtr closes the file however the function is left.
 */
#include "platform/soundfile/SoundLoader.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/AssetError.h"
#include "platform/soundfile/Resample.h"
#include "platform/soundfile/WavHeader.h"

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

// Goes from the most basic cause to the more particular, so the message names the first thing
// wrong: a directory exists, but is not a regular file.
void checkReadable(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) throw AssetError(file, "file not found");
  if (!std::filesystem::is_regular_file(status)) throw AssetError(file, "not a regular file");
  if (!std::ifstream(file, std::ios::binary)) throw AssetError(file, "cannot be read");
  // On an error file_size() returns the largest value rather than 0, so such a file is not
  // reported as empty.
  if (std::filesystem::file_size(file, error) == 0) throw AssetError(file, "empty file");
}

// Appends `frames` frames of `channels`-channel audio to `stereo` as left/right pairs.
void appendStereo(const std::vector<float>& in, sf_count_t frames, int channels,
                  std::vector<float>& stereo) {
  for (sf_count_t f = 0; f < frames; ++f) {
    const float* frame = &in[static_cast<size_t>(f * channels)];
    float left = frame[0];
    float right = channels > 1 ? frame[1] : frame[0];
    // Six channels at 0.1 each give a side 0.1 + 4 * 0.0707, about 0.38. The sum is not clipped,
    // so loud parts may go past 1.
    for (int c = 2; c < channels; ++c) {
      left += kFoldGain * frame[c];
      right += kFoldGain * frame[c];
    }
    stereo.push_back(left);
    stereo.push_back(right);
  }
}

}  // namespace

Sound loadSound(const std::filesystem::path& file, std::string name) {
  checkReadable(file);

  SF_INFO info{};
  const SndfilePtr sound(sf_open(file.c_str(), SFM_READ, &info));
  // There is no handle to ask after a failed open, so sf_strerror() is given null to get the
  // reason.
  if (!sound) {
    throw AssetError(file,
                     std::string("not a sound file, or corrupt (") + sf_strerror(nullptr) + ")");
  }
  if (info.channels < 1 || info.samplerate < 1) throw AssetError(file, "bad header");
  if (info.frames == 0) throw AssetError(file, "holds no audio");

  // Streams of unknown length report the largest count; there is nothing to hold them to.
  std::optional<int64_t> promised;
  if (info.frames != SF_COUNT_MAX) promised = info.frames;
  // The larger count wins: 48,000 declared against 30,000 in info.frames promises 48,000, and a
  // read that ends at 30,000 then counts as truncated.
  if (const auto declared = wavDeclaredFrames(file); declared && *declared > info.frames) {
    promised = *declared;
  }

  Sound result{std::move(name), {}};
  // sf_readf_float() counts in frames, so the buffer needs room for every channel of each one.
  std::vector<float> chunk(static_cast<size_t>(kReadFrames * info.channels));
  int64_t read = 0;
  while (const sf_count_t n = sf_readf_float(sound.get(), chunk.data(), kReadFrames)) {
    if (n < 0) break;
    for (sf_count_t i = 0; i < n * info.channels; ++i) {
      // Checked before mixing and resampling, where one NaN or infinity would spread to other
      // samples.
      if (!std::isfinite(chunk[static_cast<size_t>(i)])) {
        throw AssetError(file, "corrupt: holds samples that are not numbers");
      }
    }
    appendStereo(chunk, n, info.channels, result.samples);
    read += n;
  }

  // Comes before the sf_error() check, so a short file is reported with its counts even if the
  // decoder has set an error too.
  if (promised && read < *promised) {
    throw AssetError(file, "truncated: " + std::to_string(read) + " of " +
                               std::to_string(*promised) + " frames");
  }
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR) {
    throw AssetError(file, std::string("corrupt: ") + sf_strerror(sound.get()));
  }
  // Still needed for streams of unknown length, which promise nothing and pass the earlier test on
  // info.frames.
  if (read == 0) throw AssetError(file, "holds no audio");

  // Runs once over the whole sound, so the borders between chunks leave no seams.
  if (info.samplerate != kSampleRate && !resampleToProgramRate(result.samples, info.samplerate)) {
    throw AssetError(file, "unsupported sample rate " + std::to_string(info.samplerate) + " Hz");
  }
  return result;
}

}  // namespace pads
