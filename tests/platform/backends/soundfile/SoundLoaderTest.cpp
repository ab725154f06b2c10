#include "platform/backends/soundfile/SoundLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/shared/files/AssetFile.h"
#include "platform/backends/soundfile/SoundFiles.h"

namespace pads {
namespace {

using test::TempFolder;
using test::writeBytes;
using test::writeSoundFile;

std::vector<float> tone(int rate, double hz, int64_t frames, int channels) {
  std::vector<float> samples;
  for (int64_t i = 0; i < frames; ++i) {
    const auto x =
        static_cast<float>(0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) samples.push_back(c % 2 == 0 ? x : -x);
  }
  return samples;
}

TEST(SoundLoader, DecodesEachFormatToStereo) {
  struct Case {
    const char* file;
    int format;
    float tolerance;
  };
  const Case cases[] = {
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 32768},
      {"pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / (1 << 23)},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.02f},
  };
  const std::vector<float> samples = tone(48000, 440, 4800, 2);
  TempFolder folder;
  for (const Case& c : cases) {
    writeSoundFile(folder / c.file, c.format, 48000, 2, samples);
    const Sound sound = loadSound(folder / c.file, "kick");
    EXPECT_EQ(sound.name, "kick");
    ASSERT_EQ(sound.frames(), 4800) << c.file;
    // Held for the program's life: allocated at its size, with nothing spare.
    EXPECT_EQ(sound.samples.capacity(), sound.samples.size()) << c.file;
    float worst = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      worst = std::max(worst, std::fabs(sound.samples[i] - samples[i]));
    }
    EXPECT_LE(worst, c.tolerance) << c.file;
  }
}

TEST(SoundLoader, SpreadsMonoAndFoldsExtraChannels) {
  TempFolder folder;
  writeSoundFile(folder / "mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1,
                 {0.1f, 0.2f, -0.3f});
  const Sound mono = loadSound(folder / "mono.wav", "mono");
  EXPECT_EQ(mono.samples, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, -0.3f, -0.3f}));

  // Left, right, then two more (say centre and LFE): these go into both sides at -3 dB.
  writeSoundFile(folder / "quad.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 4,
                 {0.1f, 0.2f, 0.3f, 0.05f, -0.1f, -0.2f, -0.3f, -0.05f});
  const Sound quad = loadSound(folder / "quad.wav", "quad");
  ASSERT_EQ(quad.frames(), 2);
  const float fold = 0.70710678f * (0.3f + 0.05f);
  EXPECT_NEAR(quad.samples[0], 0.1f + fold, 1e-6f);
  EXPECT_NEAR(quad.samples[1], 0.2f + fold, 1e-6f);
  EXPECT_NEAR(quad.samples[2], -0.1f - fold, 1e-6f);
  EXPECT_NEAR(quad.samples[3], -0.2f - fold, 1e-6f);
}

TEST(SoundLoader, ScalesASoundFarBeyondFullScaleDownToFullScale) {
  // Huge but finite float samples play at a loop's level, their shape kept; a sound that goes
  // beyond full scale within kMaxSoundPeak plays as it is.
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    const char* file;
    int rate;
    int channels;
    std::vector<float> samples;
    std::vector<float> expected;  // empty: only its peak, full scale and the ripple, is checked
  };
  // A square wave at the float's limit: the converter's ripple on it would pass the limit.
  const std::vector<float> loudSquare = [] {
    std::vector<float> t = tone(44100, 1000, 4410, 2);
    for (float& x : t) x = x < 0 ? -kMax : kMax;
    return t;
  }();
  const Case cases[] = {
      {"huge.wav", 48000, 2, {3e38f, -1.5e38f, 3e38f, 0}, {1, -0.5f, 1, 0}},
      {"within.wav", 48000, 1, {kMaxSoundPeak, -4}, {kMaxSoundPeak, kMaxSoundPeak, -4, -4}},
      // Left, right, centre, LFE: the first frame's fold passes the float range.
      {"folded.wav",
       48000,
       4,
       {kMax, kMax, kMax, kMax, kMax / 4, 0, kMax / 4, 0},
       {1, 1, 0.25f * (1 + 0.70710678f), 0.25f * 0.70710678f}},
      // Scaled before the rate conversion, whose arithmetic would overflow.
      {"huge44k.wav", 44100, 2, loudSquare, {}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    writeSoundFile(folder / c.file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate, c.channels,
                   c.samples);
    const Sound sound = loadSound(folder / c.file, "loud");
    float peak = 0;
    for (float x : sound.samples) {
      ASSERT_TRUE(std::isfinite(x)) << c.file;
      peak = std::max(peak, std::fabs(x));
    }
    if (c.expected.empty()) {
      EXPECT_GT(peak, 0.9f) << c.file;
      EXPECT_LT(peak, 1.5f) << c.file;  // a square wave's ripple, band-limited
      continue;
    }
    ASSERT_EQ(sound.samples.size(), c.expected.size()) << c.file;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(sound.samples[i], c.expected[i], 1e-6f) << c.file << " " << i;
  }
}

// Upward zero crossings of the left channel between frames `from` and `to`, in Hz.
double frequency(const Sound& sound, int64_t from, int64_t to) {
  int crossings = 0;
  for (int64_t i = from + 1; i < to; ++i) {
    if (sound.samples[2 * (i - 1)] < 0 && sound.samples[2 * i] >= 0) ++crossings;
  }
  return crossings * 48000.0 / static_cast<double>(to - from);
}

TEST(SoundLoader, ResamplesToTheProgramRateKeepingLengthAndPitch) {
  TempFolder folder;
  const struct {
    int rate;
    int64_t frames;
    int64_t expected;
  } cases[] = {
      {44100, 44100, 48000}, {44100, 12345, 13437}, {22050, 22050, 48000}, {96000, 9601, 4801}};
  for (const auto& c : cases) {
    const auto file = folder / ("tone" + std::to_string(c.rate) + ".wav");
    writeSoundFile(file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate, 2,
                   tone(c.rate, 1000, c.frames, 2));
    const Sound sound = loadSound(file, "tone");
    ASSERT_EQ(sound.frames(), c.expected) << c.rate;
    // Away from the edges, where the converter starts and ends on silence.
    EXPECT_NEAR(frequency(sound, 480, sound.frames() - 480), 1000, 15) << c.rate;
    float loudest = 0;
    for (int64_t i = 480; i < sound.frames() - 480; ++i) {
      loudest = std::max(loudest, std::fabs(sound.samples[2 * i]));
    }
    EXPECT_NEAR(loudest, 0.5f, 0.01f) << c.rate;
  }
}

TEST(SoundLoader, BadFilesGiveAnAssetErrorNamingTheFile) {
  TempFolder folder;
  const std::vector<float> samples = tone(48000, 440, 1000, 2);
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> make;
    const char* problem;
  };
  // Writes a good file, then keeps only its first `keep` bytes (or half, when 0).
  const auto cutTo = [&](int format, std::uintmax_t keep) {
    return [=, &samples](const std::filesystem::path& file) {
      writeSoundFile(file, format, 48000, 2, samples);
      std::filesystem::resize_file(file, keep > 0 ? keep : std::filesystem::file_size(file) / 2);
    };
  };
  const Case cases[] = {
      {"missing.wav", [](const auto&) {}, "file not found"},
      {"empty.wav", [](const auto& f) { writeBytes(f, ""); }, "empty file"},
      {"garbage.wav",
       [](const auto& f) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7919 % 251));
         writeBytes(f, bytes);
       },
       "not a sound file"},
      // A well-formed header that declares no frames.
      {"no-frames.wav",
       [](const auto& f) { writeSoundFile(f, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, {}); },
       "holds no audio"},
      {"truncated.wav", cutTo(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44 + 500 * 4),
       "truncated: 500 of 1000 frames"},
      {"truncated.flac", cutTo(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0), " of 1000 frames"},
      {"truncated.ogg", cutTo(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0), "corrupt"},
      {"not-a-number.wav",
       [](const auto& f) {
         writeSoundFile(f, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1,
                        {0.1f, std::numeric_limits<float>::quiet_NaN()});
       },
       "not numbers"},
      {"folder.wav", [](const auto& f) { std::filesystem::create_directory(f); },
       "not a regular file"},
      // Sparse: a byte over the limit costs no disk.
      {"huge.wav",
       [](const auto& f) {
         writeBytes(f, "RIFF");
         std::filesystem::resize_file(f, kMaxAssetFileBytes + 1);
       },
       "too large: over 1 GiB"},
  };
  for (const Case& c : cases) {
    const auto file = folder / c.file;
    c.make(file);
    try {
      loadSound(file, "bad");
      ADD_FAILURE() << c.file << " loaded";
    } catch (const AssetError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace pads
