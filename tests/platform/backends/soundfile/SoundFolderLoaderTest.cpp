#include "platform/backends/soundfile/SoundFolderLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/backends/soundfile/SoundFiles.h"

namespace pads {
namespace {

using test::TempFolder;

// Every sound of a folder comes back once, under its id, with its own samples (each file
// holds its id as its value), whatever worker decoded it; a file that cannot be used comes back
// as an AssetError naming it, and the others arrive all the same.
TEST(SoundFolderLoader, HandsOverEverySoundOnceUnderItsIdAndABadOneAsItsError) {
  TempFolder folder;
  std::vector<std::pair<SoundId, std::string>> sounds;
  for (SoundId id = 0; id < 12; ++id) {
    const std::string name = "s" + std::to_string(id);
    sounds.emplace_back(id, name);
    if (id == 7) {
      test::writeBytes(folder / (name + ".flac"), "not a sound");
      continue;
    }
    const float value = static_cast<float>(id + 1) / 16;
    test::writeSoundFile(folder / (name + ".wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2,
                         std::vector<float>(2 * (100 + id), value));
  }
  sounds.emplace_back(12, "missing");

  std::atomic<int> woken{0};
  SoundFolderLoader loader(folder.path(), sounds, 4, [&] { ++woken; });
  std::map<SoundId, SoundFolderLoader::Done> done;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (done.size() < sounds.size() && std::chrono::steady_clock::now() < deadline) {
    for (SoundFolderLoader::Done& d : loader.take()) {
      EXPECT_EQ(done.count(d.id), 0u) << "sound " << d.id << " twice";
      done[d.id] = std::move(d);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(done.size(), sounds.size());
  EXPECT_EQ(woken.load(), static_cast<int>(sounds.size()));

  const auto errorOf = [](const SoundFolderLoader::Done& d) -> std::string {
    try {
      std::rethrow_exception(d.error);
    } catch (const AssetError& e) {
      return e.what();
    } catch (...) {
      return "another failure";
    }
  };
  for (const auto& [id, d] : done) {
    if (id == 7 || id == 12) {
      ASSERT_TRUE(d.error) << id;
      EXPECT_EQ(errorOf(d).rfind((folder / (id == 7 ? "s7.flac" : "missing")).string(), 0), 0u)
          << errorOf(d);
      continue;
    }
    ASSERT_FALSE(d.error) << id << ": " << errorOf(d);
    ASSERT_EQ(d.samples.size(), 2 * (100 + id));
    EXPECT_EQ(d.samples.front(), static_cast<float>(id + 1) / 16);
    EXPECT_EQ(d.samples.back(), static_cast<float>(id + 1) / 16);
  }
}

}  // namespace
}  // namespace pads
