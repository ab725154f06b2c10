// The frame update at its busiest: the volume view open and all 31 pads sounding, so every
// frame reads 124 peaks and writes 31 volumes.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/AppHarness.h"

namespace pads {
namespace {

void BM_FrameUpdateOpenView31Pads(benchmark::State& state) {
  testing_support::AppHarness h;
  h.touch("vcontrol");
  for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);
  h.renderLeft(2048);
  std::vector<float> block(2 * 256);
  int framesSinceDrain = 0;
  for (auto _ : state) {
    h.app.frame().frameupdate();
    h.platform.mixer().commit();
    if (++framesSinceDrain == 64) {
      // Let the mixer take the volume commands, as the audio thread does between frames.
      state.PauseTiming();
      h.platform.mixer().render(block.data(), 256);
      framesSinceDrain = 0;
      state.ResumeTiming();
    }
  }
  if (h.platform.mixer().droppedStarts() != 0) state.SkipWithError("starts were dropped");
}
BENCHMARK(BM_FrameUpdateOpenView31Pads);

}  // namespace
}  // namespace pads
