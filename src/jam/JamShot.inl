// The comparison of two snapshots (JamShot.h); a template so that the recorder appends straight
// into its ring.

#include <algorithm>

#include "controls/SliderLevel.h"
#include "controls/Stutter.h"

namespace pads {

namespace jam_detail {

inline double levelOf(const JamShot::PadShot& p) {
  return 1 - (p.knobY - p.grooveY) / kSliderTravel;
}

// Where a stutter's tick puts the pad's knob: its top (1) or its low place (0).
inline double flipY(int pad, double value) {
  const Stutter::Profile pr = Stutter::profile(pad);
  return value != 0 ? pr.top : pr.low;
}

}  // namespace jam_detail

template <class Out>
void diffShots(JamShot& was, const JamShot& now, int64_t frame, Out&& out) {
  auto emit = [&](JamKind kind, int pad, double value) {
    const JamAction a{frame, kind, static_cast<uint8_t>(pad), value};
    applyToShot(was, a);
    out(a);
  };
  if (now.stopAll) emit(JamKind::StopAll, 0, 0);
  // A handful a step at most in play; the bound keeps a stuck counter from flooding the jam.
  for (uint32_t k = 0, n = std::min(now.stomps - was.stomps, 8u); k < n; ++k)
    emit(JamKind::Stomp, 0, 0);
  was.stomps = now.stomps;
  // STOP ALL restarts the loops itself.
  if (!(now.loops == was.loops) && !now.stopAll) emit(JamKind::Restart, 0, 0);
  was.loops = now.loops;
  for (uint32_t k = 0, n = std::min(now.kicks - was.kicks, 8u); k < n; ++k)
    emit(JamKind::Kick, 0, 0);
  was.kicks = now.kicks;
  if (now.skin != was.skin) emit(JamKind::Skin, 0, now.skin);
  if (now.volumeView && !was.volumeView) emit(JamKind::VolumeView, 0, 1);
  if (now.stutterView != was.stutterView) emit(JamKind::StutterView, 0, now.stutterView);
  if (now.keysView != was.keysView) emit(JamKind::KeysView, 0, now.keysView);

  for (int n = 1; n <= kPadCount; ++n) {
    JamShot::PadShot& w = was.pad(n);
    const JamShot::PadShot& p = now.pad(n);
    if (p.myVolume != w.myVolume || p.lit != w.lit)
      emit(JamKind::Switch, n, (p.myVolume == 1 ? 1 : 0) + (p.lit ? 2 : 0));
    if (p.stuttering != w.stuttering)
      emit(p.stuttering ? JamKind::StutterOn : JamKind::StutterOff, n, 0);
    // A stutter's tick: its knob to one of its two places, the level following.
    if (p.stuttering && w.stuttering && p.knobY != w.knobY && p.volume == jam_detail::levelOf(p) &&
        (p.knobY == jam_detail::flipY(n, 1) || p.knobY == jam_detail::flipY(n, 0))) {
      emit(JamKind::Flip, n, p.knobY == jam_detail::flipY(n, 1) ? 1 : 0);
      continue;
    }
    const bool follows = now.volumeView && p.lit;
    const bool levelMoves = p.volume != w.volume;
    if (p.knobY != w.knobY && (!follows || levelMoves))
      emit(JamKind::Knob, n, p.knobY - p.grooveY);
    if (levelMoves) {
      if (p.volume == w.myVolume && p.volume != jam_detail::levelOf(w))
        emit(JamKind::Reset, n, 0);
      else
        emit(JamKind::Level, n, 0);
      w.volume = p.volume;  // where it differs from what the knob gives, the knob's value holds
    }
  }
}

}  // namespace pads
