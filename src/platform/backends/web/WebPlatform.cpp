/*
 * Ties the browser's callbacks to the app's steps. Input events, timeouts and animation frames
 * take the same path: musical time is brought up to date, the work runs through steps_, and
 * afterWork() sends the sound, then either ends the program or sets the timeout for the next
 * timer. Animation frames run as a loop that stops itself when a frame draws nothing, and
 * wakeFrames() starts it again. running_ and ended_ gate all this: events count only between the
 * end of run() and end().
 */
#include "platform/backends/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/web/WebAudio.h"

EM_JS(void, looppads_set_hand_cursor, (int on), { LoopPads.setHandCursor(on != 0); });
EM_JS(void, looppads_show_ended, (), { LoopPads.showEnded(); });
EM_JS(double, looppads_safe_inset, (int side), { return LoopPads.safeInset(side); });

namespace pads {
namespace {

constexpr const char* kCanvas = "#stage";

}  // namespace

// scene_ must stay declared ahead of steps_, ads_ and input_, which are built on *scene_ in the
// header's order of declaration.
WebPlatform::WebPlatform(Layout layout, HouseAdSettings ads, std::string storeWebsite)
    : scene_(std::move(layout.scene)),
      background_(layout.background),
      system_(std::move(storeWebsite)),
      ads_(*scene_, scheduler_, system_, std::move(ads)) {}

WebPlatform::~WebPlatform() {
  if (timeout_) emscripten_clear_timeout(timeout_);
}

Services WebPlatform::services() {
  return Services{*scene_, scheduler_, mixer_, clock_, log_, system_, ads_, midi_};
}

void WebPlatform::run(const std::function<void()>& startup) {
  WebAudio::open(mixer_, [this] { wakeFrames(); });
  input_.attach(kCanvas);
  emscripten_set_visibilitychange_callback(this, true, onVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onResize);
  readSafeArea();
  // The view is fitted before the first draw, which needs both view_ and pixelsPerCssPixel_.
  updateView();
  renderer_.draw(*scene_, background_, view_, system_.focusedField(), clock_.steadyMs(),
                 pixelsPerCssPixel_);

  followSound();
  // Startup goes straight to steps_: running_ is still false, so event() would drop it.
  steps_.event(startup);
  steps_.event([this] { system_.pageOpened(); });
  running_ = true;
  afterWork();
  wakeFrames();
}

void WebPlatform::followSound() {
  const double now = clock_.preciseMs();
  // One context for the page's life: its frames count from when it started.
  constexpr uint64_t kContext = 1;
  // The reading's time is moved to the clock's own origin and capped at now, so that it never lies
  // ahead: at 5000, a reading stamped 5003 counts as 5000.
  if (const auto played = WebAudio::frames())
    clock_.sound().follow(now, kContext, played->frames, std::min(clock_.msAt(played->atMs), now));
  else
    clock_.sound().standIn(now);
}

bool WebPlatform::step() {
  followSound();
  if (!steps_.frame()) return false;
  updateView();
  updateCursor();
  return renderer_.draw(*scene_, background_, view_, system_.focusedField(), clock_.steadyMs(),
                 pixelsPerCssPixel_);
}

void WebPlatform::soundArrived(SoundId id, int64_t frames) {
  if (mixer_.sounds().arriveElsewhere(id, frames)) wakeFrames();
}

void WebPlatform::wakeFrames() {
  // A second request would run another loop beside the first, so the flag stays set until
  // onFrame() stops the loop.
  if (framesRunning_ || ended_) return;
  framesRunning_ = true;
  emscripten_request_animation_frame_loop(onFrame, this);
}

// Goes from layout to canvas pixels through view_, then to CSS pixels: at scale 3 with 2 canvas
// pixels per CSS pixel, an element 50 wide measures 75.
Rect WebPlatform::cssRect(const Element& element) const {
  const Rect r = element.screenRect();
  const Point topLeft = view_.toArea({r.x, r.y});
  const double k = 1 / pixelsPerCssPixel_;
  return {topLeft.x * k, topLeft.y * k, r.w * view_.scale * k, r.h * view_.scale * k};
}

const Element* WebPlatform::fingerAt(double cssX, double cssY) {
  const Point at = view_.toLayout({cssX * pixelsPerCssPixel_, cssY * pixelsPerCssPixel_});
  return scene_->fingerHitTest(at.x, at.y);
}

void WebPlatform::event(const std::function<void()>& handle) {
  if (!running_) return;
  followSound();
  steps_.event(handle);
  updateCursor();
  afterWork();
  wakeFrames();
}

void WebPlatform::afterWork() {
  // Comes before the check for the end, because end() closes the audio.
  WebAudio::send();
  if (!ended_) input_.followBack(scene_->keysHeld());
  if (ending())
    end();
  else
    wakeForTimers();
}

// Keeps one timeout, for the earliest timer. With a timer due at 1500 and musical time at 1200.3,
// the wait is 300 ms; a timer already past waits 0.
void WebPlatform::wakeForTimers() {
  const auto due = scheduler_.nextDue();
  // A timeout already waits for that moment: it stays (most frames change nothing here).
  if (timeout_ && due && *due == timeoutDue_) return;
  if (timeout_) emscripten_clear_timeout(timeout_);
  // Zeroed before the return below, so that a cancelled timeout is not taken for a pending one
  // when no timer is left.
  timeout_ = 0;
  if (!due) return;
  // Rounded up: waking a fraction early would only find nothing due and wait again.
  // Musical time runs at most 1% faster than the steady clock, and slower only while it holds
  // back after a dry spell: a timeout that ends early only finds nothing due and waits again.
  const double wait =
      std::max(0.0, std::ceil(static_cast<double>(*due) - clock_.preciseMusicMs()));
  timeoutDue_ = *due;
  timeout_ = emscripten_set_timeout(onTimeout, wait, this);
}

void WebPlatform::updateView() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  // At least one pixel each way, so that a canvas with no size on the page still gives the
  // letterbox an area to fit.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  // Taken from the rounded width rather than the device ratio, so that pointer positions match the
  // real canvas: 101 CSS pixels at ratio 1.5 round to 152, which gives about 1.505.
  pixelsPerCssPixel_ = cssWidth > 0 ? width / cssWidth : ratio;
  // Setting a canvas's size wipes its picture even when the size stays the same, so it is done
  // only on a change.
  if (width != static_cast<int>(view_.areaWidth) || height != static_cast<int>(view_.areaHeight))
    emscripten_set_canvas_element_size(kCanvas, width, height);
  const double k = pixelsPerCssPixel_;
  view_ = Letterbox::fit(scene_->width(), scene_->height(), width, height,
                         {safeArea_.left * k, safeArea_.top * k, safeArea_.right * k,
                          safeArea_.bottom * k});
}

void WebPlatform::readSafeArea() {
  // Read at the start and on a resize only; updateView() scales the stored values on its way to
  // the letterbox.
  safeArea_ = {looppads_safe_inset(0), looppads_safe_inset(1), looppads_safe_inset(2),
               looppads_safe_inset(3)};
}

void WebPlatform::updateCursor() {
  const Element* over = scene_->hovered();
  const bool hand = over && over->showsHand();
  if (hand == handCursor_) return;
  handCursor_ = hand;
  looppads_set_hand_cursor(hand ? 1 : 0);
}

void WebPlatform::end() {
  // A frame that comes after the end calls afterWork() once more and lands here again.
  if (ended_) return;
  ended_ = true;
  running_ = false;
  if (timeout_) emscripten_clear_timeout(timeout_);
  timeout_ = 0;
  input_.detach();
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  WebAudio::close();
  looppads_show_ended();
}

EM_BOOL WebPlatform::onFrame(double, void* self) {
  auto& platform = *static_cast<WebPlatform*>(self);
  const bool drew = !platform.ended_ && platform.step();
  // This may end the program, so ended_ is read again below rather than taken from before the
  // step.
  platform.afterWork();
  // A frame that changed nothing is the last until an input, a timer or the sound's readings
  // bring news; a caret keeps blinking.
  if (platform.ended_ || (!drew && !platform.system_.focusedField())) {
    platform.framesRunning_ = false;
    return EM_FALSE;
  }
  return EM_TRUE;
}

void WebPlatform::onTimeout(void* self) {
  auto& platform = *static_cast<WebPlatform*>(self);
  // This timeout is spent. Were its id kept, wakeForTimers() would take it for pending after an
  // early wake, when the same timer is still next, and set no new one.
  platform.timeout_ = 0;
  if (!platform.running_ || platform.ending()) return;
  platform.followSound();
  platform.steps_.runDueTimers();
  platform.afterWork();
  platform.wakeFrames();
}

// The page resized or the screen turned (the notch may now be on the other side): the next
// frame fits the layout again.
EM_BOOL WebPlatform::onResize(int, const EmscriptenUiEvent*, void* self) {
  auto& platform = *static_cast<WebPlatform*>(self);
  platform.readSafeArea();
  platform.wakeFrames();
  return EM_FALSE;
}

EM_BOOL WebPlatform::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
  auto& platform = *static_cast<WebPlatform*>(self);
  // Fingers and a held button are let go in an event of their own, before the app learns that it
  // is in the background.
  if (event->hidden) platform.input_.cancelAll();
  platform.event([&] { platform.system_.setInBackground(event->hidden != 0); });
  return EM_FALSE;
}

void WebPlatform::midiIn(int source, size_t count) {
  // A message of 256 bytes still fits; a longer one is dropped whole, as reading it would run past
  // the inbox.
  if (count > midi_.inbox().size()) return;
  event([&] { midi_.take(source, midi_.inbox().data(), count); });
}

void WebPlatform::midiConnected() {
  event([this] { midi_.connected(); });
}

}  // namespace pads
