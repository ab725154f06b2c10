#include "platform/backends/soundfile/Resample.h"

#include <samplerate.h>

#include <cmath>

#include "platform/shared/audio/Sound.h"

namespace pads {

bool resampleToProgramRate(std::vector<float>& samples, int fromRate) {
  const double ratio = static_cast<double>(kSampleRate) / fromRate;
  if (src_is_valid_ratio(ratio) == 0) return false;
  const auto inFrames = static_cast<long>(samples.size() / kChannels);
  const auto outFrames = static_cast<long>(std::lround(static_cast<double>(inFrames) * ratio));
  // The converter's flush can give a frame or two more than the exact length.
  std::vector<float> out(static_cast<size_t>(outFrames + 16) * kChannels, 0.0f);

  SRC_DATA data{};
  data.data_in = samples.data();
  data.input_frames = inFrames;
  data.data_out = out.data();
  data.output_frames = outFrames + 16;
  data.src_ratio = ratio;
  data.end_of_input = 1;
  if (src_simple(&data, SRC_SINC_BEST_QUALITY, kChannels) != 0) return false;

  out.resize(static_cast<size_t>(outFrames) * kChannels);  // pads with silence if short
  samples = std::move(out);
  return true;
}

}  // namespace pads
