#pragma once

#include <cstdint>
#include <vector>

namespace pads {

// Converts interleaved stereo `samples` at `fromRate` to the program's rate with libsamplerate's
// best band-limited converter. The result has exactly round(frames * 48000 / fromRate) frames,
// so a loop keeps its length in time. Returns false (leaving `samples` alone) when libsamplerate
// refuses the rate. App thread; allocates; slow (meant for loading).
bool resampleToProgramRate(std::vector<float>& samples, int fromRate);

}  // namespace pads
