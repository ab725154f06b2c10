#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pads {

// One thing a player did that changed what sounds or shows, as its outcome: a random mix or a
// song maker's pick is the pad it switched, never a seed. `frame` is the audio frame it took
// effect on, counted from the jam's restart.
enum class JamKind : uint8_t {
  // Per pad (`pad` 1 to 31).
  Switch,      // `value`: bit 0 sounding (volume 1), bit 1 lit (lit layers, slider and stutter apply)
  Knob,        // the slider knob moved to `value` below its groove's top (layout units)
  Level,       // the pad's loop took the level its knob gives
  Reset,       // the pad's loop took its switch volume again (0 or 1)
  StutterOn,   // the stutter started
  StutterOff,  // the stutter stopped, its knob home
  Flip,        // a stutter's tick: the knob to its top (`value` 1) or its low place (0), and the
               // level that gives
  // The whole toy (`pad` 0).
  Restart,      // all loops restarted together
  StopAll,      // STOP ALL
  Skin,         // the colour skins stepped to step `value` (1 to 6)
  VolumeView,   // the volume view opened
  StutterView,  // the stutter buttons shown (`value` 1) or hidden (0)
  KeysView,     // the key overlay shown (1) or hidden (0)
  Kick,         // the one-shot bd
  Stomp,        // the one-shot stomp, every pad silenced and darkened
};
inline constexpr int kJamKindCount = static_cast<int>(JamKind::Stomp) + 1;

inline bool perPad(JamKind kind) {
  return kind <= JamKind::Flip;
}

struct JamAction {
  int64_t frame = 0;
  JamKind kind = JamKind::Restart;
  uint8_t pad = 0;
  double value = 0;
  friend bool operator==(const JamAction&, const JamAction&) = default;
};

// A jam: its actions in frame order, the first ones on frame 0.
using Jam = std::vector<JamAction>;

// An action as text, "frame kind pad value", as the tests compare the jams two toys kept.
inline std::string actionText(const JamAction& a) {
  char text[80];
  std::snprintf(text, sizeof text, "%lld %d %d %.17g", static_cast<long long>(a.frame),
                static_cast<int>(a.kind), a.pad, a.value);
  return text;
}

}  // namespace pads
