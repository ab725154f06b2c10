#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/backends/headless/HeadlessPlatform.h"
#include "platform/shared/midi/MidiMap.h"
#include "platform/shared/scene/LayoutLoader.h"

namespace pads::testing_support {

// Frames in each synthetic loop: 100 ms.
inline constexpr int64_t kLoopFrames = 4800;

// The sample value of pad `pad`'s synthetic loop at `frame`: it tells both the pad and the
// position, and a few pads together stay below the limiter's threshold.
inline float loopValue(int pad, int64_t frame) {
  return 0.01f * static_cast<float>(pad) + 1e-6f * static_cast<float>(frame);
}

// Variations on the synthetic loops, for the cases that need them.
struct LoopOptions {
  int loudPad = 0;   // this pad's loop plays a constant 0.6 on both sides
  int shortPad = 0;  // this pad's loop is one frame long, so its loop count runs out quickly
};

inline std::vector<Sound> syntheticSounds(LoopOptions options = {}) {
  std::vector<Sound> library;
  for (int n = 1; n <= 31; ++n) {
    Sound s{"b" + std::to_string(n), {}};
    const int64_t frames = n == options.shortPad ? 1 : kLoopFrames;
    for (int64_t i = 0; i < frames; ++i)
      s.samples.insert(s.samples.end(), 2, n == options.loudPad ? 0.6f : loopValue(n, i));
    library.push_back(std::move(s));
  }
  library.push_back(Sound{"stomp", std::vector<float>(2 * 2400, 0.3f)});
  library.push_back(Sound{"bd", std::vector<float>(2 * 2400, 0.2f)});
  return library;
}

// When the intro picture has gone (where the ad service is available: 500 ms after the
// interstitial's moment at 4 s) and the screen takes touches.
inline constexpr int64_t kPastIntroMs = 4500;

struct HarnessOptions {
  bool adsAvailable = true;         // the ad service exists on the device
  bool interstitialArrives = true;  // the requested interstitial is ready at 4 s
  bool pastIntro = true;            // start the test once the intro has gone, at 4.5 s
  const char* layout = LOOPPADS_LAYOUT;  // the layout file: the desktop's unless told
};

// The app on the headless platform with the real layout and synthetic loops, started up (and,
// unless told otherwise, advanced to the moment the intro has gone).
struct AppHarness {
  HeadlessPlatform platform;
  bool soundsAdded;  // to the mixer's library, before the app is made
  App app{platform.services(), loadMidiMap(LOOPPADS_MIDI_MAP)};

  explicit AppHarness(std::vector<Sound> sounds = syntheticSounds(), HarnessOptions options = {})
      : platform(loadLayout(options.layout).scene), soundsAdded(add(std::move(sounds))) {
    platform.ads().isAvailable = options.adsAvailable;
    platform.ads().interstitialArrives = options.interstitialArrives;
    platform.start([this] { app.startup(); });
    if (options.pastIntro) platform.advance(kPastIntroMs);
  }
  explicit AppHarness(HarnessOptions options) : AppHarness(syntheticSounds(), options) {}

  bool add(std::vector<Sound> sounds) {
    for (Sound& s : sounds) platform.mixer().sounds().add(std::move(s));
    return true;
  }

  Scene& scene() { return platform.scene(); }
  Element& element(const std::string& name) { return scene().require(name); }
  Pad& pad(int n) { return app.bank().pad(n); }

  // A finger (not the mouse) put down on an element and lifted again: on its centre, or where
  // something over it takes the centre (a slider knob's column over a pad), on the point
  // nearest the centre that a finger takes it at.
  void touch(const std::string& name, int finger = 0) {
    const auto [x, y] = touchPoint(element(name));
    platform.pointerDown(finger, x, y);
    platform.pointerUp(finger, x, y);
  }
  std::pair<double, double> touchPoint(Element& e) {
    const Rect r = e.screenRect();
    const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    if (scene().fingerHitTest(cx, cy) == &e) return {cx, cy};
    std::optional<std::pair<double, double>> best;
    double bestDistance = 0;
    for (double y = r.y + 0.5; y < r.y + r.h; y += 2)
      for (double x = r.x + 0.5; x < r.x + r.w; x += 2) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if ((!best || d < bestDistance) && scene().fingerHitTest(x, y) == &e) {
          best = {x, y};
          bestDistance = d;
        }
      }
    return best.value_or(std::pair{cx, cy});
  }
  void touchPad(int n) { touch("happer" + std::to_string(n)); }

  // A point of the screen where no element takes input, for a finger that must touch nothing.
  std::pair<double, double> emptySpot() {
    for (double y = 1; y < scene().height(); y += 7)
      for (double x = 1; x < scene().width(); x += 7)
        if (!scene().fingerHitTest(x, y)) return {x, y};
    throw std::logic_error("the layout leaves no spot free");
  }

  // Left channel of `frames` rendered frames.
  std::vector<float> renderLeft(int64_t frames, int block = 256) {
    const std::vector<float> both = platform.render(frames, block);
    std::vector<float> left;
    for (size_t i = 0; i < both.size(); i += 2) left.push_back(both[i]);
    return left;
  }
};

}  // namespace pads::testing_support
