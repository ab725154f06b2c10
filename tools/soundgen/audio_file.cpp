#include "audio_file.h"

#include <sndfile.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

void writeFlac(const std::filesystem::path& path, const Stereo& audio) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error("cannot write " + path.string() + ": " + why);
  };
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info),
                                                   sf_close);
  if (!file) fail(sf_strerror(nullptr));

  std::vector<float> interleaved(2 * audio.frames());
  for (std::size_t i = 0; i < audio.frames(); ++i) {
    interleaved[2 * i] = audio.l[i];
    interleaved[2 * i + 1] = audio.r[i];
  }
  const auto count = sf_count_t(audio.frames());
  if (sf_writef_float(file.get(), interleaved.data(), count) != count) fail(sf_strerror(file.get()));
  // The encoder flushes on close, so a full disk may only show up here.
  if (sf_close(file.release()) != 0) fail("error while closing");
}

}  // namespace soundgen
