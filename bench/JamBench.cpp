// What keeping the jam costs the app thread at each commit, at its busiest: the volume view open
// over all 31 sounding pads, a knob moving on every commit (two actions kept each time), and at
// its quietest, a commit that changed nothing; each beside the same without the jam. The audio
// thread does none of this work.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/AppHarness.h"

namespace pads {
namespace {

void BM_JamCommit(benchmark::State& state, bool knobMoves, bool keepsJam) {
  testing_support::AppHarness h;
  // Without the jam: the same work and commit, for comparison.
  if (!keepsJam) h.platform.mixer().setCommitHook({});
  h.touch("vcontrol");
  for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);
  h.renderLeft(2048);
  Pad& p = h.pad(20);
  std::vector<float> block(2 * 256);
  int step = 0;
  for (auto _ : state) {
    if (knobMoves) {
      p.knob->setY(knobHomeY(20) + (step % 30));
      h.app.frame().frameupdate();
    }
    h.platform.mixer().commit();
    if (step % 64 == 0) {
      // The audio side takes what was committed, as it does between frames.
      state.PauseTiming();
      h.platform.mixer().render(block.data(), 256);
      state.ResumeTiming();
    }
    ++step;
  }
  state.counters["kept"] = static_cast<double>(h.app.jamRecorder().kept());
}
BENCHMARK_CAPTURE(BM_JamCommit, knobMoving, true, true);
BENCHMARK_CAPTURE(BM_JamCommit, knobMovingWithoutJam, true, false);
BENCHMARK_CAPTURE(BM_JamCommit, nothingChanged, false, true);
BENCHMARK_CAPTURE(BM_JamCommit, nothingChangedWithoutJam, false, false);

}  // namespace
}  // namespace pads
