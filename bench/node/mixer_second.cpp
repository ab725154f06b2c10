// One second of the mixer's work (BM_MixerOneSecond's workload with all 31 loops audible),
// timed with the steady clock, in the page's render quanta of 128 frames. Built natively and
// for node from the same sources, so the two timings compare the wasm build with the native
// one on the same machine. Prints the median and the fastest of the timed seconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../MixerWorkload.h"

using namespace pads;
using namespace pads::bench;

int main() {
  constexpr int kBlockFrames = 128;
  constexpr int kWarmUp = 3;
  constexpr int kTimed = 30;
  const Workload& w = workload();
  Mixer mixer;
  startLoops(mixer, w, kLoops);
  std::vector<float> out(kBlockFrames * kChannels);
  double checksum = 0;  // printed, so the rendering cannot be optimised away
  std::vector<double> ms;
  for (int second = 0; second < kWarmUp + kTimed; ++second) {
    const auto start = std::chrono::steady_clock::now();
    startOneShots(mixer);
    for (int64_t done = 0; done < kSecond; done += kBlockFrames) {
      mixer.render(out.data(), kBlockFrames);
      checksum += out[0];
    }
    const auto end = std::chrono::steady_clock::now();
    if (second >= kWarmUp)
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "mixer_second: one second of 31 audible loops and 8 one-shots in 128-frame blocks: "
      "median %.3f ms, fastest %.3f ms (checksum %.6f)\n",
      ms[ms.size() / 2], ms.front(), checksum);
  return 0;
}
