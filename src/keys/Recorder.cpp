/*
 * Stores key releases with the gaps between them and replays them as a chain of deferred steps.
 * playback unhooks the recording and playback handlers; playNote performs an entry, then schedules
 * the next or hooks the handlers up again. `take_` ties a scheduled step to its run, so a clear
 * ends the chain without cancelling calls.
 */
#include "keys/Recorder.h"

#include <cmath>

namespace pads {

Recorder::Recorder(Scene& scene, Scheduler& scheduler, const Clock& clock, PadBank& bank,
                   KeyPlay& keys)
    : scene_(scene),
      scheduler_(scheduler),
      clock_(clock),
      bank_(bank),
      keys_(keys),
      playarray_(scene.require("playarray")),
      reset_(scene.require("reset")),
      rec_(scene.require("rec")) {}

void Recorder::setup() {
  reset_.setVisible(false);
  playarray_.setVisible(false);
  rec_.setOpacity(0);
  lastKeystrokeTime.reset();
  items = {};
  armrecorder();
}

void Recorder::armrecorder() {
  scene_.connectKey(Scene::KeyEventKind::Up, "keyrecord",
                    [this](const KeyEvent& event) { keyrecord(event.charCode); });
  playarray_.connect(PointerEvent::TouchBegin, "playback", [this] { playback(); });
}

void Recorder::keyrecord(unsigned charCode) {
  playarray_.setVisible(true);
  rec_.setOpacity(1);
  const auto now = static_cast<double>(clock_.steadyMs());
  // With no earlier release the delay comes out as 0: first releases at 5000 and 5400 ms store 0
  // and 400.
  items.push_back({charCode, now - lastKeystrokeTime.value_or(now)});
  lastKeystrokeTime = now;
}

void Recorder::playback() {
  bank_.silenceAll();
  rec_.setOpacity(0);
  if (items.empty()) return;
  scene_.disconnectKey(Scene::KeyEventKind::Up, "keyrecord");
  playarray_.disconnect(PointerEvent::TouchBegin, "playback");
  ++take_;
  // Entry 0 ignores its stored delay, which after a clear holds the pause since the last release
  // before it.
  schedule(0, 0);
}

void Recorder::playNote(int i) {
  if (i < 0 || static_cast<size_t>(i) >= items.size()) return;
  const unsigned code = items[static_cast<size_t>(i)].code;
  reset_.setVisible(true);
  reset_.connect(PointerEvent::TouchBegin, "clearrecording", [this] { clearrecording(); });
  keys_.perform(playbackEffect(code));
  const size_t next = static_cast<size_t>(i) + 1;
  if (next < items.size())
    schedule(i + 1, items[next].delay);
  else
    armrecorder();
}

void Recorder::clearrecording() {
  rec_.setOpacity(0);
  items = {};
  ++take_;
  // A clear in mid-playback finds the handlers unhooked, and the chain that would have restored
  // them has just been ended.
  armrecorder();
  reset_.setVisible(false);
  playarray_.setVisible(false);
}

void Recorder::schedule(int i, double delayMs) {
  scheduler_.defer(std::llround(delayMs), [this, i, take = take_] {
    if (take == take_) playNote(i);
  });
}

}  // namespace pads
