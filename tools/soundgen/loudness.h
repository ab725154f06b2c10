// Loudness of a loop as a listener hears it, for balancing the pack.
#pragma once

#include "dsp.h"

namespace soundgen {

// Integrated loudness of `s` played as an endless loop, in LUFS: K-weighted (the ear's
// emphasis above 2 kHz and its loss of the deep bass), mean square of both channels over
// 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU below the blocks' mean, so the
// silences of a sparse loop do not make it read quieter than it sounds. The filters and blocks
// wrap across the seam. Returns -inf for silence. Costs a few filter passes over the loop.
double integratedLufs(const Stereo& s);

// Plain RMS of both channels, in dBFS (a full-scale sine reads -3); -inf for silence.
double rmsDbfs(const Stereo& s);

}  // namespace soundgen
