/*
 * Replays a jam by calling the toy's own operations at chosen frames. play() only arms it; then,
 * for each frame, due() picks and stores the frame and performDue() carries out everything up to
 * it, so the two are called in that order. The first round also resets the toy, and the last one
 * ends in stop(). While performing_ is set, due() and performDue() do nothing, which keeps an
 * operation from re-entering them.
 */
#include "jam/JamPlayer.h"

#include "controls/ColourSkins.h"
#include "controls/SliderLevel.h"
#include "controls/Stutter.h"
#include "pads/PadBank.h"
#include "keys/KeyPlay.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

JamPlayer::JamPlayer(Scene& scene, PadBank& bank, Stutter& stutter, ColourSkins& skins,
                     KeyPlay& keys, Operations operations)
    : bank_(bank),
      stutter_(stutter),
      skins_(skins),
      keys_(keys),
      studderHold_(scene.require("studderHold")),
      keyss_(scene.require("keyss")),
      operations_(std::move(operations)) {}

// Replaces any jam under way. The toy itself is untouched until the first performDue(), and
// clearing heldAt_ makes the wait for running sound begin anew.
void JamPlayer::play(Jam jam) {
  jam_ = std::move(jam);
  next_ = 0;
  playing_ = true;
  starting_ = true;
  heldAt_.reset();
}

// Hands every stutter pad back from the jam, since a StutterOn may have claimed any of them and
// its StutterOff does not release it.
void JamPlayer::stop() {
  playing_ = starting_ = false;
  jam_.clear();
  next_ = 0;
  for (int n = 1; n <= kStutterPadCount; ++n) stutter_.leaveToJam(n, false);
}

// With a first call at horizon 10000, nothing is due until the horizon reaches 14800, which
// becomes startFrame_. After that an action must lie strictly before the horizon; one exactly on
// it waits for a later call.
std::optional<int64_t> JamPlayer::due(int64_t horizon) {
  if (!playing_ || performing_) return std::nullopt;
  if (starting_) {
    // A sound that stands may start with a burst of blocks that no lead keeps ahead of: the
    // jam starts once the sound has run a lead's length since PLAY JAM.
    if (!heldAt_) heldAt_ = horizon;
    if (horizon - *heldAt_ < kLeadFrames) return std::nullopt;
    startFrame_ = horizon;
  } else if (next_ == jam_.size() || startFrame_ + jam_[next_].frame >= horizon) {
    return std::nullopt;
  }
  dueFrame_ = starting_ ? startFrame_ : startFrame_ + jam_[next_].frame;
  return dueFrame_;
}

// Unlike due(), this changes nothing and ignores the horizon.
std::optional<int64_t> JamPlayer::nextFrame() const {
  if (!playing_ || starting_ || next_ == jam_.size()) return std::nullopt;
  return startFrame_ + jam_[next_].frame;
}

void JamPlayer::performDue() {
  if (!playing_ || performing_) return;
  performing_ = true;
  // The reset comes before any action, because the jam's actions are changes made from that state.
  if (starting_) {
    starting_ = false;
    operations_.stopall();
    while (skins_.i != 1) skins_.changecolor();
    keyss_.setVisible(false);
    bank_.pad(kPadCount).knob->setY(bank_.pad(kPadCount).groove->y());
  }
  // On the first round dueFrame_ equals startFrame_, so the actions on frame 0 follow the reset
  // within the same call.
  while (next_ < jam_.size() && startFrame_ + jam_[next_].frame <= dueFrame_)
    perform(jam_[next_++]);
  performing_ = false;
  // An empty jam therefore ends right after its reset.
  if (next_ == jam_.size()) stop();
}

void JamPlayer::perform(const JamAction& a) {
  switch (a.kind) {
    case JamKind::Switch: {
      Pad& p = bank_.pad(a.pad);
      const int v = static_cast<int>(a.value);
      const bool lit = (v & 2) != 0;
      const double on = (v & 1) ? 1 : 0;
      // Both this and the volume below act only on a difference, so a pad already as recorded is
      // not restarted. Value 3 means lit and sounding, 2 lit but silent.
      if (lit && !p.gg->visible()) {
        bank_.readyStutter(p);
        p.g->setVisible(true);
        p.gg->setVisible(true);
        p.starter = true;
      } else if (!lit && p.gg->visible()) {
        bank_.stopStutter(p);
        p.g->setVisible(false);
        p.gg->setVisible(false);
        p.starter = false;
      }
      if (on != p.myVolume) {
        bank_.switchVolume(p, on);
        p.hup = on == 0;
      }
      return;
    }
    case JamKind::Knob: {
      Pad& p = bank_.pad(a.pad);
      p.knob->setY(p.groove->y() + a.value);
      return;
    }
    case JamKind::Level:
      applySliderLevel(bank_, bank_.pad(a.pad));
      return;
    case JamKind::Reset: {
      Pad& p = bank_.pad(a.pad);
      // Calls switchVolume with the volume the pad already has, a call that Switch would skip.
      bank_.switchVolume(p, p.myVolume);
      return;
    }
    case JamKind::StutterOn:
      // The link format can name pad 31 here, which has no stutter.
      if (a.pad <= kStutterPadCount) {
        stutter_.blinkme(a.pad);
        stutter_.leaveToJam(a.pad, true);
      }
      return;
    case JamKind::Flip:
      if (a.pad <= kStutterPadCount) {
        Pad& p = bank_.pad(a.pad);
        const Stutter::Profile pr = Stutter::profile(a.pad);
        // Stands in for the tick that leaveToJam takes from the stutter: the knob goes to one end
        // of the pad's profile, then its level follows.
        p.knob->setY(a.value != 0 ? pr.top : pr.low);
        applySliderLevel(bank_, p);
      }
      return;
    case JamKind::StutterOff:
      if (a.pad <= kStutterPadCount) stutter_.blinkmestop(a.pad);
      return;
    case JamKind::Restart:
      bank_.resync();
      return;
    case JamKind::StopAll:
      operations_.stopall();
      return;
    case JamKind::Skin:
      // Six steps make the cycle: a skin the cycle never reaches is none of a jam's.
      for (int k = 0; k < 6 && skins_.i != static_cast<int>(a.value); ++k) skins_.changecolor();
      return;
    case JamKind::VolumeView:
      operations_.showVolume();
      return;
    case JamKind::StutterView:
      studderHold_.setVisible(a.value != 0);
      return;
    case JamKind::KeysView:
      keyss_.setVisible(a.value != 0);
      return;
    case JamKind::Kick:
      keys_.perform({KeyEffect::Kind::Bd});
      return;
    case JamKind::Stomp:
      keys_.perform({KeyEffect::Kind::SilenceAll});
      return;
  }
}

}  // namespace pads
