#include "audio_file.h"

#include <sndfile.h>

#include <cmath>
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
  // The encoder refuses samples beyond full scale, without saying why.
  for (std::size_t i = 0; i < audio.frames(); ++i) {
    if (!(std::abs(audio.l[i]) <= 1 && std::abs(audio.r[i]) <= 1)) {
      fail("sample " + std::to_string(i) + " is beyond full scale");
    }
  }
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info),
                                                   sf_close);
  if (!file) fail(sf_strerror(nullptr));
  // Scaling by 2^23 would put exactly +1.0 one step past the largest 24-bit value.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

  std::vector<float> interleaved(2 * audio.frames());
  for (std::size_t i = 0; i < audio.frames(); ++i) {
    interleaved[2 * i] = audio.l[i];
    interleaved[2 * i + 1] = audio.r[i];
  }
  const auto count = sf_count_t(audio.frames());
  if (sf_writef_float(file.get(), interleaved.data(), count) != count)
    fail(sf_strerror(file.get()));
  // The encoder flushes on close, so a full disk may only show up here.
  if (sf_close(file.release()) != 0) fail("error while closing");
}

}  // namespace soundgen
