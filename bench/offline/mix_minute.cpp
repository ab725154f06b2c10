// A minute of the benchmark's 31 loops (BM_MixerOneSecond's loops, all audible) mixed offline
// in 256-frame blocks, as the headless platform renders, and written as raw 32-bit float stereo
// at 48 kHz: the whole process, from making the loops to the written file, is the figure to
// time against another mixer.
//
//   mix_minute OUT          the mix, into OUT
//   mix_minute --inputs DIR each loop repeated for the minute, as DIR/loop1.f32 to loop31.f32:
//                           the same inputs for a mixer without loops of its own, e.g.
//                           sox -m -t f32 -r 48000 -c 2 DIR/loop1.f32 ... -t f32 OUT

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../MixerWorkload.h"

using namespace pads;
using namespace pads::bench;

namespace {

constexpr int64_t kMinute = 60 * kSecond;
constexpr int kBlockFrames = 256;

bool writeAll(std::FILE* file, const float* samples, size_t count) {
  return std::fwrite(samples, sizeof(float), count, file) == count;
}

int writeInputs(const std::string& dir) {
  const Workload& w = workload();
  for (int i = 0; i < kLoops; ++i) {
    const std::string path = dir + "/loop" + std::to_string(i + 1) + ".f32";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::fprintf(stderr, "mix_minute: cannot write %s\n", path.c_str());
      return 1;
    }
    // At volume 0.7, as the mix plays it.
    std::vector<float> loop = w.loops[static_cast<size_t>(i)].samples;
    for (float& x : loop) x *= 0.7f;
    bool written = true;
    for (int64_t done = 0; done < kMinute && written; done += kLoopFrames) {
      const int64_t frames = std::min(kLoopFrames, kMinute - done);
      written = writeAll(file, loop.data(), static_cast<size_t>(frames * kChannels));
    }
    if (std::fclose(file) != 0 || !written) {
      std::fprintf(stderr, "mix_minute: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int mix(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "mix_minute: cannot write %s\n", path);
    return 1;
  }
  Mixer mixer;
  startLoops(mixer, workload(), kLoops);
  std::vector<float> out(kBlockFrames * kChannels);
  bool written = true;
  for (int64_t done = 0; done < kMinute && written; done += kBlockFrames) {
    mixer.render(out.data(), kBlockFrames);
    written = writeAll(file, out.data(), out.size());
  }
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "mix_minute: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--inputs") == 0) return writeInputs(argv[2]);
  if (argc == 2 && argv[1][0] != '-') return mix(argv[1]);
  std::fprintf(stderr, "usage: mix_minute OUT | mix_minute --inputs DIR\n");
  return 2;
}
