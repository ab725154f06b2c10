/*
 * Runs loadSoundFolder on real files to check which extension wins when a name has several, and
 * that one unusable name makes the call throw an AssetError beginning with the path at fault.
 */
#include "platform/backends/soundfile/SoundFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/backends/soundfile/SoundFiles.h"

namespace pads {
namespace {

using test::TempFolder;
using test::writeSoundFile;

// A file of `frames` frames, so the test can tell which file was picked by the length.
void writeFrames(const std::filesystem::path& file, int format, int frames) {
  // Stereo, so 10 frames take 20 floats. At 48000 Hz the loaded length equals the written one.
  writeSoundFile(file, format, 48000, 2,
                 std::vector<float>(2 * static_cast<size_t>(frames), 0.25f));
}

TEST(SoundFolder, LoadsTheFirstOfWavFlacOggForEachName) {
  TempFolder folder;
  writeFrames(folder / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10);
  writeFrames(folder / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 20);
  writeFrames(folder / "b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 30);
  writeFrames(folder / "b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 40);
  writeFrames(folder / "c.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 50);
  const std::vector<std::string> names = {"a", "b", "c"};

  const std::vector<Sound> sounds = loadSoundFolder(folder.path(), names);
  ASSERT_EQ(sounds.size(), 3u);
  // 10 rather than 20 shows wav chosen before flac, and 30 rather than 40 flac before ogg.
  EXPECT_EQ(sounds[0].frames(), 10);
  EXPECT_EQ(sounds[1].frames(), 30);
  EXPECT_EQ(sounds[2].frames(), 50);
  EXPECT_EQ(sounds[2].name, "c");
}

TEST(SoundFolder, MissingOrBadSoundStopsTheLoadNamingIt) {
  TempFolder folder;
  writeFrames(folder / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10);
  test::writeBytes(folder / "bad.flac", "not really a flac file");
  // The good "a" comes first in both lists, so the error must come from the second name.
  const std::vector<std::string> missing = {"a", "hat"};
  const std::vector<std::string> bad = {"a", "bad"};

  try {
    loadSoundFolder(folder.path(), missing);
    ADD_FAILURE() << "loaded without hat";
  } catch (const AssetError& error) {
    // No file was found, so the path carries no extension.
    EXPECT_STREQ(error.what(), ((folder / "hat").string() +
                                ": no sound file (tried hat.wav, hat.flac and hat.ogg)")
                                   .c_str());
  }
  try {
    loadSoundFolder(folder.path(), bad);
    ADD_FAILURE() << "loaded a bad file";
  } catch (const AssetError& error) {
    // Searching back from position 0 can match only there, so this checks the message's start and
    // leaves the reason open.
    EXPECT_EQ(std::string(error.what()).rfind((folder / "bad.flac").string(), 0), 0u);
  }
}

}  // namespace
}  // namespace pads
