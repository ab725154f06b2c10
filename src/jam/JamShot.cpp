#include "jam/JamShot.h"

namespace pads {

JamShot resetShot(const JamShot& from) {
  JamShot shot;
  for (int n = 1; n <= kPadCount; ++n) {
    shot.pad(n).grooveY = from.pad(n).grooveY;
    shot.pad(n).knobY = from.pad(n).grooveY;
  }
  shot.loops = from.loops;
  shot.kicks = from.kicks;
  shot.stomps = from.stomps;
  return shot;
}

void applyToShot(JamShot& shot, const JamAction& a) {
  switch (a.kind) {
    case JamKind::Switch: {
      JamShot::PadShot& p = shot.pad(a.pad);
      const int v = static_cast<int>(a.value);
      const bool lit = (v & 2) != 0;
      const double on = (v & 1) ? 1 : 0;
      if (p.lit && !lit) p.stuttering = false;  // switching off stops the stutter
      p.lit = lit;
      if (on != p.myVolume) p.myVolume = p.volume = on;
      return;
    }
    case JamKind::Knob:
      shot.pad(a.pad).knobY = shot.pad(a.pad).grooveY + a.value;
      return;
    case JamKind::Level:
      shot.pad(a.pad).volume = jam_detail::levelOf(shot.pad(a.pad));
      return;
    case JamKind::Reset:
      shot.pad(a.pad).volume = shot.pad(a.pad).myVolume;
      return;
    case JamKind::StutterOn:
      shot.pad(a.pad).stuttering = true;
      return;
    case JamKind::Flip: {
      JamShot::PadShot& p = shot.pad(a.pad);
      p.knobY = jam_detail::flipY(a.pad, a.value);
      p.volume = jam_detail::levelOf(p);
      return;
    }
    case JamKind::StutterOff: {
      JamShot::PadShot& p = shot.pad(a.pad);
      p.stuttering = false;
      p.knobY = p.grooveY;
      if (p.lit) p.volume = jam_detail::levelOf(p);
      return;
    }
    case JamKind::Restart:
      for (JamShot::PadShot& p : shot.pads)
        if (p.myVolume == 0) p.volume = 0;
      return;
    case JamKind::StopAll:
      for (int n = 1; n <= kPadCount; ++n) {
        JamShot::PadShot& p = shot.pad(n);
        p.myVolume = p.volume = 0;
        p.lit = p.stuttering = false;
        if (n <= kStutterPadCount) p.knobY = p.grooveY;
      }
      shot.volumeView = shot.stutterView = false;
      return;
    case JamKind::Skin:
      shot.skin = static_cast<int>(a.value);
      return;
    case JamKind::VolumeView:
      shot.volumeView = true;
      return;
    case JamKind::StutterView:
      shot.stutterView = a.value != 0;
      return;
    case JamKind::KeysView:
      shot.keysView = a.value != 0;
      return;
    case JamKind::Kick:
      ++shot.kicks;
      return;
    case JamKind::Stomp:
      ++shot.stomps;
      for (JamShot::PadShot& p : shot.pads) {
        p.lit = false;
        p.myVolume = p.volume = 0;
      }
      return;
  }
}

}  // namespace pads
