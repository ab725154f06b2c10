#pragma once

#include <array>
#include <cmath>
#include <string>

#include "support/AppHarness.h"

namespace pads::keys_testing {

using testing_support::AppHarness;

inline constexpr float kBdLevel = 0.2f;
inline constexpr float kStompLevel = 0.3f;
inline constexpr int64_t kOneShotFrames = 2400;

// Loops of a constant level, a thousandth of the pad's number, so the output tells which pads
// sound without knowing where the loops stand, and the one-shots (bd 0.2, stomp 0.3) stand out
// above any set of pads.
inline std::vector<Sound> levelSounds() {
  std::vector<Sound> library;
  for (int n = 1; n <= kPadCount; ++n)
    library.push_back(Sound{"b" + std::to_string(n),
                            std::vector<float>(2 * testing_support::kLoopFrames, 0.001f * n)});
  library.push_back(Sound{"stomp", std::vector<float>(2 * kOneShotFrames, kStompLevel)});
  library.push_back(Sound{"bd", std::vector<float>(2 * kOneShotFrames, kBdLevel)});
  return library;
}

// What the loops of the sounding pads add up to.
inline float padsLevel(AppHarness& h) {
  float level = 0;
  for (const Pad& p : h.app.bank().all())
    if (!p.hup) level += 0.001f * static_cast<float>(p.number);
  return level;
}

// One key pressed and released, as the desktop delivers it.
inline void press(AppHarness& h, int keyCode, unsigned charCode = 0) {
  h.platform.keyDown({keyCode, charCode});
  h.platform.keyUp({keyCode, charCode});
}

// A key release alone: what the recorder hears.
inline void release(AppHarness& h, unsigned charCode) {
  h.platform.keyUp({0, charCode});
}

// Runs `act` and names what it changed, in this order: each pad switched ("pad 6 on"), each
// pad whose lit layers went dark ("unlit 6") or whose starter was cleared ("unstarted 6"), a
// one-shot heard ("bd", "stomp") and a restart of all loops ("restart"). Empty: no change.
template <class Act>
std::string effectOf(AppHarness& h, Act act) {
  h.renderLeft(1024);  // the loops move on, so that a restart shows
  std::array<bool, kPadCount> hup{}, lit{}, starter{};
  for (const Pad& p : h.app.bank().all()) {
    const size_t k = static_cast<size_t>(p.number - 1);
    hup[k] = p.hup;
    lit[k] = p.g->visible() || p.gg->visible();
    starter[k] = p.starter;
  }
  act();
  const float heard = h.renderLeft(512).back() - padsLevel(h);

  std::string changes;
  auto add = [&](const std::string& change) { changes += (changes.empty() ? "" : " ") + change; };
  for (const Pad& p : h.app.bank().all())
    if (p.hup != hup[static_cast<size_t>(p.number - 1)])
      add("pad " + std::to_string(p.number) + (p.hup ? " off" : " on"));
  for (const Pad& p : h.app.bank().all()) {
    const size_t k = static_cast<size_t>(p.number - 1);
    if (lit[k] && !p.g->visible() && !p.gg->visible()) add("unlit " + std::to_string(p.number));
    if (starter[k] && !p.starter) add("unstarted " + std::to_string(p.number));
  }
  if (std::fabs(heard - kBdLevel) < 0.01f)
    add("bd");
  else if (std::fabs(heard - kStompLevel) < 0.01f)
    add("stomp");
  else if (std::fabs(heard) >= 0.01f)
    add("sound " + std::to_string(heard));
  if (h.platform.mixer().position(h.pad(1).channel) < 1024) add("restart");
  return changes;
}

}  // namespace pads::keys_testing
