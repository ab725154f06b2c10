// The song generator after a long life: its auto-off timers carry one attached action per
// choice ever made. These cases measure what those actions cost after the song re-roll's whole
// run of 10,000 ticks (about 41 hours): the memory they hold and the time one firing of the
// busiest auto-off takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "composer/ComposerHarness.h"
#include "platform/shared/time/Timer.h"

namespace pads {
namespace {

using testing_support::ComposerHarness;

// The generator run to the end of its song re-roll, then its other re-rolls stopped and every
// pending auto-off let fire, so that only the measured firing runs. Made once.
ComposerHarness& afterFortyOneHours() {
  static std::unique_ptr<ComposerHarness> h = [] {
    auto made = std::make_unique<ComposerHarness>(2026);
    made->clickSonggen();
    while (made->generator().songtimer().running()) {
      made->platform.advance(15000);
      made->renderLeft(256);
    }
    made->generator().drumtimer().stop();
    made->generator().extratimer().stop();
    made->platform.advance(120000);
    made->renderLeft(256);
    return made;
  }();
  return *h;
}

Pad& busiest(ComposerHarness& h) {
  Pad* most = &h.pad(1);
  for (Pad& p : h.app.bank().all())
    if (p.offtimer->attachedCount() > most->offtimer->attachedCount()) most = &p;
  return *most;
}

void BM_AutoOffFiringAfter41Hours(benchmark::State& state) {
  ComposerHarness& h = afterFortyOneHours();
  Pad& p = busiest(h);
  std::vector<float> block(2 * 256);
  for (auto _ : state) {
    state.PauseTiming();
    h.app.bank().switchOn(p);
    p.offtimer->start();
    h.platform.mixer().render(block.data(), 256);
    state.ResumeTiming();
    h.platform.advance(p.offtimer->delayMs());  // the firing: every attached action runs
  }
  int attached = 0;
  for (const Pad& each : h.app.bank().all()) attached += each.offtimer->attachedCount();
  state.counters["pad"] = p.number;
  state.counters["its_actions"] = p.offtimer->attachedCount();
  state.counters["all_actions"] = attached;
  if (h.platform.mixer().droppedStarts() != 0) state.SkipWithError("starts were dropped");
}
BENCHMARK(BM_AutoOffFiringAfter41Hours)->Unit(benchmark::kMicrosecond);

// The heap that the attached actions of a 41-hour run hold, measured by attaching as many of
// the generator's own actions to a fresh timer.
void BM_AttachedActionsMemoryAfter41Hours(benchmark::State& state) {
  ComposerHarness& h = afterFortyOneHours();
  int attached = 0;
  for (const Pad& p : h.app.bank().all()) attached += p.offtimer->attachedCount();
  size_t bytes = 0;
  for (auto _ : state) {
    Scheduler scheduler;
    Timer& timer = scheduler.createTimer(15000, 1);
    SongGenerator& g = h.generator();
    const size_t before = mallinfo2().uordblks;
    for (int k = 0; k < attached; ++k) timer.attach([&g, k] { g.autooff(1 + k % kPadCount); });
    bytes = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(timer.attachedCount());
  }
  state.counters["actions"] = attached;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_action"] = static_cast<double>(bytes) / attached;
}
BENCHMARK(BM_AttachedActionsMemoryAfter41Hours)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pads
