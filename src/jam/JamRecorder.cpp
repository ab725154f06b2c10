/*
 * Records a jam by comparing snapshots of the toy. Each step() takes a shot, lets diffShots turn
 * the differences from last_ into actions, and appends them to a ring under the serial of the
 * mixer's next state. settle() later replaces their expected frames with reported ones, and fold()
 * merges the oldest into base_. jam() joins base_ and the ring into one list that starts at frame
 * 0.
 */
#include "jam/JamRecorder.h"

#include <algorithm>

#include "controls/ColourSkins.h"
#include "pads/PadBank.h"
#include "keys/KeyPlay.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Timer.h"

namespace pads {

JamRecorder::JamRecorder(Scene& scene, Mixer& mixer, const PadBank& bank,
                         const ColourSkins& skins, const KeyPlay& keys)
    : mixer_(mixer),
      bank_(bank),
      skins_(skins),
      keys_(keys),
      vcontrol_(scene.require("vcontrol")),
      studderHold_(scene.require("studderHold")),
      keyss_(scene.require("keyss")) {
  // Room for the whole ring up front, so that append() never reallocates.
  ring_.reserve(kCapacity);
}

JamShot JamRecorder::take() const {
  JamShot shot;
  for (int n = 1; n <= kPadCount; ++n) {
    const Pad& p = bank_.pad(n);
    shot.pad(n) = {.myVolume = p.myVolume,
                   .lit = p.gg->visible(),
                   .volume = p.myTransform.volume,
                   .knobY = p.knob->y(),
                   .grooveY = p.groove->y(),
                   .stuttering = p.blinktime && p.blinktime->running()};
  }
  shot.skin = skins_.i;
  // The volume view counts as open when vcontrol is hidden, hence the negation.
  shot.volumeView = !vcontrol_.visible();
  shot.stutterView = studderHold_.visible();
  shot.keysView = keyss_.visible();
  // Pad 1's channel stands for all the loops: step() takes a change in it as a restart.
  shot.loops = bank_.pad(1).channel;
  shot.kicks = keys_.kicks;
  shot.stomps = keys_.stomps;
  return shot;
}

void JamRecorder::prepare() {
  last_ = take();
}

void JamRecorder::append(const JamAction& action, uint32_t serial) {
  // Makes room by folding 8192 actions at once, so a full ring does not fold on every append.
  if (count_ == kCapacity) fold(kCapacity / 4);
  // The ring grows into its reserved room until it first wraps, so that the room a short jam
  // never reaches is never written and costs no memory.
  const size_t slot = (head_ + count_) % kCapacity;
  if (slot == ring_.size())
    ring_.push_back({action, serial});
  else
    ring_[slot] = {action, serial};
  ++count_;
}

// The actions are applied to base_ oldest first, before head_ moves past them. The jam then starts
// on the frame of the oldest action left, and if that one is still unreported its serial is
// awaited instead.
void JamRecorder::fold(size_t count) {
  count = std::min(count, count_);
  for (size_t i = 0; i < count; ++i) applyToShot(base_, at(i));
  head_ = (head_ + count) % kCapacity;
  count_ -= count;
  settled_ -= std::min(settled_, count);
  if (count_ > 0) {
    startFrame_ = at(0).frame;
    startSerial_ = settled_ > 0 ? 0 : kept(0).serial;
  }
}

void JamRecorder::settle(int64_t now) {
  if (startSerial_ != 0) {
    if (const std::optional<int64_t> frame = mixer_.effectFrame(startSerial_)) {
      startFrame_ = *frame;
      startSerial_ = 0;
    }
  }
  // Goes in order and stops at the first action still waiting, so all those before settled_ have
  // their final frames. After five seconds without a report the expected frame stands.
  for (; settled_ < count_; ++settled_) {
    Kept& k = kept(settled_);
    const std::optional<int64_t> frame = mixer_.effectFrame(k.serial);
    if (frame) {
      k.action.frame = *frame;
    } else if (k.action.frame > now - kReportFrames) {
      break;
    }
  }
}

bool JamRecorder::step(int64_t frame) {
  settle(frame);
  const uint32_t serial = mixer_.nextSerial();
  bool added = false;
  JamShot now = take();
  now.stopAll = stopAll_;
  stopAll_ = false;
  if (fresh_) {
    // The playback's reset is where the new jam starts from, not a part of it.
    fresh_ = false;
    recording_ = false;
    now.stopAll = false;
    last_ = resetShot(last_);
  }
  // Until a restart with a pad sounding, last_ just follows the toy and no action is kept.
  if (!recording_) {
    bool sounding = false;
    for (const JamShot::PadShot& p : now.pads) sounding = sounding || p.myVolume == 1;
    const bool starts = !(now.loops == last_.loops) && sounding;
    if (!starts) {
      last_ = now;
      last_.stopAll = false;
      return false;
    }
    recording_ = true;
    startFrame_ = frame;
    startSerial_ = serial;
    // The state before this step, so that the changes which start the jam are themselves recorded
    // as its first actions.
    base_ = last_;
    head_ = count_ = settled_ = 0;
  }
  diffShots(last_, now, frame, [this, serial, &added](const JamAction& a) {
    append(a, serial);
    added = true;
  });
  // Older than ten minutes: folded into where the jam starts.
  size_t old = 0;
  while (old < count_ && at(old).frame < frame - kKeptFrames) ++old;
  if (old > 0) fold(old);
  // Also true when a jam starts without an action, because its start frame needs a report too.
  return added || startSerial_ == serial;
}

// The starting state is written as its differences from a reset toy, all on frame 0. The rest are
// counted from the start: with startFrame_ 96000, an action on 96480 comes out on 480.
Jam JamRecorder::jam() {
  Jam jam;
  if (!recording_) return jam;
  settle(mixer_.renderedFrames());
  JamShot from = resetShot(base_);
  diffShots(from, base_, 0, [&jam](const JamAction& a) { jam.push_back(a); });
  jam.reserve(jam.size() + count_);
  for (size_t i = 0; i < count_; ++i) {
    JamAction a = at(i);
    a.frame -= startFrame_;
    jam.push_back(a);
  }
  return jam;
}

}  // namespace pads
