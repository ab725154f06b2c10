/*
 * Gives sound tests real files on disk: a folder that lives as long as its TempFolder object, and
 * writers that fill it with encoded audio or with bytes written as given.
 */
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pads::test {

// A fresh folder for one test's fixture files, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process id keep test processes running at once apart. A second TempFolder in
    // the same test would get the same path and empty the first.
    path_ = std::filesystem::temp_directory_path() /
            (std::string("looppads-") + info->test_suite_name() + "-" + info->name() + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  // A copy's destructor would remove the folder while the original still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes interleaved `samples` as a sound file in libsndfile `format` (e.g. SF_FORMAT_WAV |
// SF_FORMAT_FLOAT).
inline void writeSoundFile(const std::filesystem::path& file, int format, int rate, int channels,
                           const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  if (sound == nullptr) throw std::runtime_error("cannot write " + file.string());
  // Counts frames, not floats: 200 floats in 2 channels are 100 frames.
  sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
  sf_close(sound);
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The temporary stream closes as the statement ends, so the bytes can be read on return.
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace pads::test
