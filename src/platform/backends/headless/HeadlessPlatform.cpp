/*
 * Turns a test's calls into app events by handing each handler to steps_.handleNow, while time
 * moves only through the virtual clock. Advancing the clock hops from one due moment to the next
 * and runs the timers at each. Sound is pulled from the mixer only when asked for, and rendering
 * it does not move the clock.
 */
#include "platform/backends/headless/HeadlessPlatform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pads {

HeadlessPlatform::HeadlessPlatform(std::unique_ptr<Scene> scene) : scene_(std::move(scene)) {}

Services HeadlessPlatform::services() {
  return Services{*scene_, scheduler_, mixer_, clock_, log_, system_, ads_, midi_};
}

void HeadlessPlatform::start(const std::function<void()>& startup) {
  steps_.handleNow(startup);
}

void HeadlessPlatform::advance(int64_t ms) {
  const int64_t end = clock_.steadyMs() + ms;
  // A program that is ending runs no timers, so what is due would stay due.
  while (auto due = scheduler_.nextDue()) {
    // Musical time runs with the steady time, or near it where a test plays a device: a step
    // that falls short of the moment only comes round again.
    const int64_t wait = std::max<int64_t>(*due - clock_.musicMs(), 0);
    // Tested before the clock moves. Advancing 100 from 0 with a timer due at 30 waits 30 and runs
    // it; one next due at 130 would pass the end, so the loop stops. A timer due exactly at 100
    // still runs here.
    if (clock_.steadyMs() + wait > end || steps_.ending()) break;
    clock_.advance(wait);
    steps_.runDueTimers();
  }
  clock_.advance(end - clock_.steadyMs());
  steps_.runDueTimers();
}

void HeadlessPlatform::frame() {
  steps_.frame();
}

void HeadlessPlatform::setInBackground(bool background) {
  steps_.handleNow([&] { system_.setInBackground(background); });
}

void HeadlessPlatform::pointerDown(int finger, double x, double y) {
  steps_.handleNow([&] { scene_->pointerDown(finger, x, y); });
}

void HeadlessPlatform::pointerMove(int finger, double x, double y) {
  steps_.handleNow([&] { scene_->pointerMove(finger, x, y); });
}

void HeadlessPlatform::pointerUp(int finger, double x, double y) {
  steps_.handleNow([&] { scene_->pointerUp(finger, x, y); });
}

void HeadlessPlatform::keyDown(const KeyEvent& event) {
  steps_.handleNow([&] { scene_->keyDown(event); });
}

void HeadlessPlatform::keyUp(const KeyEvent& event) {
  steps_.handleNow([&] { scene_->keyUp(event); });
}

void HeadlessPlatform::tap(std::string_view name) {
  Element* e = scene_->find(name);
  if (!e) throw std::invalid_argument("no element " + std::string(name));
  // Copied before the press, so the release lands on the same point even if the press moves or
  // removes the element.
  const Rect r = e->screenRect();
  pointerDown(Scene::kMouse, r.x + r.w / 2, r.y + r.h / 2);
  pointerUp(Scene::kMouse, r.x + r.w / 2, r.y + r.h / 2);
}

std::vector<float> HeadlessPlatform::render(int64_t frames, int blockFrames) {
  std::vector<float> out(static_cast<size_t>(frames) * kChannels);
  for (int64_t done = 0; done < frames;) {
    // The last block may be shorter: 600 frames in blocks of 256 go as 256, 256 and 88.
    // blockFrames must be above zero, or done never grows.
    const int n = static_cast<int>(std::min<int64_t>(blockFrames, frames - done));
    mixer_.render(out.data() + done * kChannels, n);
    done += n;
  }
  return out;
}

void HeadlessPlatform::midiIn(const std::vector<uint8_t>& bytes) {
  midiParser_.feed(bytes.data(), bytes.size(), [this](const MidiMessage& message) {
    steps_.handleNow([&] { midi_.received(message); });
  });
}

void HeadlessPlatform::midiConnected() {
  steps_.handleNow([this] { midi_.connected(); });
}

}  // namespace pads
