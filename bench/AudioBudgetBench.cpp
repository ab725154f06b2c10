// The worst-case audio budget: the real app on the headless clock, with the real sound pack,
// through ten minutes of its busiest use, every 256-frame block rendered as the device would
// render it and timed on its own. Reports the slowest block and the 99.9th percentile as a
// share of the block's 5.33 ms: by the thread's CPU time (the block's own cost), and by the
// wall clock (wall_*, which also counts any moment the machine ran something else). The busy use is
// a list of activities, each set up once and stepped every displayed frame; a feature that adds
// sound work adds its activity here.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backends/soundfile/SoundFolder.h"
#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

constexpr int kBlock = 256;
constexpr double kBlockMs = 1000.0 * kBlock / kSampleRate;
constexpr int64_t kRunMs = 10 * 60 * 1000;
constexpr double kFrameMs = 1000.0 / 60;

// The calling thread's CPU time: a block's own cost, without the moments the scheduler gave
// the core to another process (the device's thread runs at a real-time priority; this one
// does not).
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

struct Activity {
  const char* what;
  std::function<void(AppHarness&)> setup;
  std::function<void(AppHarness&, int64_t frame)> everyFrame;
};

bool every(int64_t frame, double seconds) {
  return frame > 0 && frame % static_cast<int64_t>(seconds * 60) == 0;
}

// Every silent pad touched on again, after something that silenced pads.
void allOn(AppHarness& h) {
  for (int n = 1; n <= kPadCount; ++n)
    if (h.pad(n).hup) h.touchPad(n);
}

// Every stutter stopped and started again.
void restartStutters(AppHarness& h) {
  for (int n = 1; n <= kStutterPadCount; ++n) {
    h.app.stutter().blinkmestop(n);
    h.app.stutter().blinkme(n);
  }
}

// A click on songgen: the generator's three parts started.
void startGenerator(AppHarness& h) {
  h.app.generator().gensong();
  h.app.generator().gendrums();
  h.app.generator().gensongextras();
}

// A key pressed and released, as the keyboard sends it.
void key(AppHarness& h, int keyCode, unsigned charCode) {
  h.platform.keyDown({keyCode, charCode});
  h.platform.keyUp({keyCode, charCode});
}

// The pad keys A to L in the key map, with the characters they type.
constexpr int kPadKeys[] = {65, 83, 68, 70, 71, 72, 74, 75, 76};

const std::vector<Activity>& activities() {
  static const std::vector<Activity> list = {
      {"all 31 pads on; every 20 s all switched off and on again",
       [](AppHarness& h) {
         for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);
       },
       [](AppHarness& h, int64_t frame) {
         if (!every(frame, 20)) return;
         for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);  // off
         for (int n = 1; n <= kPadCount; ++n) h.touchPad(n);  // on
       }},
      {"30 stutters at once, restarted every 60 s (a run lasts 1000 ticks)",
       [](AppHarness& h) {
         h.touch("studderControl");
         for (int n = 1; n <= kStutterPadCount; ++n) h.app.stutter().blinkme(n);
       },
       [](AppHarness& h, int64_t frame) {
         if (every(frame, 60)) restartStutters(h);
       }},
      {"the volume view open, every knob moving every frame",
       [](AppHarness& h) { h.touch("vcontrol"); },
       [](AppHarness& h, int64_t frame) {
         for (int n = 1; n <= kPadCount; ++n) {
           Pad& p = h.pad(n);
           const double phase = 0.05 * static_cast<double>(frame) + 0.2 * n;
           p.knob->setY(p.myvolumebounds.y + (0.5 + 0.5 * std::sin(phase)) * p.myvolumebounds.h);
         }
       }},
      {"a restart of all loops every 7 s", [](AppHarness&) {},
       [](AppHarness& h, int64_t frame) {
         if (every(frame, 7)) h.touch("syncer");
       }},
      {"every frame a pad key pressed twice (its pad off and on again) and '/' (the one-shot "
       "bd), all recorded; Space every 5 s",
       [](AppHarness&) {},
       [](AppHarness& h, int64_t frame) {
         const int padKey = kPadKeys[frame % std::size(kPadKeys)];
         key(h, padKey, static_cast<unsigned>(padKey + 32));
         key(h, padKey, static_cast<unsigned>(padKey + 32));
         key(h, 191, '/');
         if (every(frame, 5)) key(h, 32, ' ');
       }},
      {"the recording played back every 30 s, the pads it silences touched on again",
       [](AppHarness&) {},
       [](AppHarness& h, int64_t frame) {
         if (!every(frame, 30)) return;
         h.app.recorder().playback();
         h.platform.mixer().commit();
         allOn(h);
       }},
      {"the song generator running throughout (its re-roll timers and auto-offs)",
       [](AppHarness& h) { startGenerator(h); }, [](AppHarness&, int64_t) {}},
      {"a random mix every 25 s, then every pad touched on again, the stutters restarted and "
       "the generator started again (the mix stops its song re-roll)",
       [](AppHarness&) {},
       [](AppHarness& h, int64_t frame) {
         if (!every(frame, 25)) return;
         h.app.mix().mixup();
         h.platform.mixer().commit();
         allOn(h);
         restartStutters(h);
         startGenerator(h);
       }},
      {"Enter (the one-shot stomp, every pad silent) every 60 s, the pads touched on again",
       [](AppHarness&) {},
       [](AppHarness& h, int64_t frame) {
         if (!every(frame, 60)) return;
         key(h, 13, '\r');
         allOn(h);
       }},
  };
  return list;
}

const std::vector<Sound>& soundPack() {
  static const std::vector<Sound> pack = loadSoundFolder(LOOPPADS_SOUNDS, App::soundNames());
  return pack;
}

void BM_WorstCaseAudioBudget(benchmark::State& state) {
  std::vector<double> blockMs;  // each block's own CPU time
  std::vector<double> wallMs;   // and the time it took, the machine's other work included
  blockMs.reserve(static_cast<size_t>(kRunMs / kBlockMs) + 1);
  wallMs.reserve(blockMs.capacity());
  std::vector<float> out(kBlock * kChannels);
  int64_t sounding = 0;  // pads heard, summed over the frames
  int64_t frames = 0;
  for (auto _ : state) {
    AppHarness h(soundPack());
    for (const Activity& a : activities()) a.setup(h);
    Mixer& mixer = h.platform.mixer();
    int64_t rendered = 0;
    double now = 0;
    for (int64_t frame = 0; now < kRunMs; ++frame) {
      for (const Activity& a : activities()) a.everyFrame(h, frame);
      h.platform.frame();
      for (const Pad& p : h.app.bank().all()) sounding += p.myTransform.volume > 0 ? 1 : 0;
      frames = frame + 1;
      const double next = static_cast<double>(frame + 1) * kFrameMs;
      h.platform.advance(static_cast<int64_t>(next) - static_cast<int64_t>(now));
      now = next;
      // The device renders in its own time: every block due by now.
      const auto due = static_cast<int64_t>(now * kSampleRate / 1000);
      for (; rendered + kBlock <= due; rendered += kBlock) {
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        mixer.render(out.data(), kBlock);
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = threadCpuMs();
        benchmark::DoNotOptimize(out.data());
        blockMs.push_back(cpuEnd - cpuStart);
        wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      }
    }
    if (mixer.droppedStarts() != 0) state.SkipWithError("starts were dropped");
    state.counters["song_rerolls"] = h.app.generator().songtimer().currentCount();
    state.counters["recorded_keys"] = static_cast<double>(h.app.recorder().items.size());
    // One-shots that found every voice busy; the pool's limit, not a fault, but worth seeing.
    state.counters["starts_dropped"] = static_cast<double>(mixer.droppedStarts());
  }
  // Where in the ten minutes the slowest block fell, to find what it did.
  const auto slowest = std::max_element(blockMs.begin(), blockMs.end()) - blockMs.begin();
  state.counters["slowest_at_s"] = static_cast<double>(slowest) * kBlockMs / 1000;
  std::sort(blockMs.begin(), blockMs.end());
  std::sort(wallMs.begin(), wallMs.end());
  const auto share = [](double ms) { return 100 * ms / kBlockMs; };
  state.counters["blocks"] = static_cast<double>(blockMs.size());
  state.counters["slowest_pct"] = share(blockMs.back());
  state.counters["p999_pct"] = share(blockMs[blockMs.size() * 999 / 1000]);
  state.counters["p50_pct"] = share(blockMs[blockMs.size() / 2]);
  state.counters["slowest_us"] = 1000 * blockMs.back();
  state.counters["wall_slowest_pct"] = share(wallMs.back());
  state.counters["wall_p999_pct"] = share(wallMs[wallMs.size() * 999 / 1000]);
  state.counters["pads_heard_avg"] = static_cast<double>(sounding) / static_cast<double>(frames);
  std::string label;
  for (const Activity& a : activities()) label += (label.empty() ? "" : "; ") + std::string(a.what);
  state.SetLabel(label);
}
BENCHMARK(BM_WorstCaseAudioBudget)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pads
