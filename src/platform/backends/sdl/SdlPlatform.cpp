#include "platform/backends/sdl/SdlPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/backends/sdl/MidiModule.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlSceneRenderer.h"
#include "platform/backends/sdl/SdlWindow.h"

namespace pads {

SdlPlatform::SdlPlatform(Layout layout, const std::filesystem::path& font, std::string title,
                         HouseAdSettings ads, std::string storeWebsite)
    : scene_(std::move(layout.scene)),
      background_(layout.background),
      title_(std::move(title)),
      system_(windowView_, std::move(storeWebsite)),
      ads_(*scene_, scheduler_, system_, std::move(ads)),
      fonts_(font),
      postedEvent_(SDL_RegisterEvents(1)) {
  midiEvent_ = SDL_RegisterEvents(1);
  // Called from the MIDI driver's threads: SDL's event queue may be pushed to from any thread.
  auto controllers = openMidiControllers(title_, [type = midiEvent_] {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  });
  controllers_ = controllers.get();
  if (controllers)
    midi_ = std::move(controllers);
  else
    midi_ = std::make_unique<NoMidiPort>();
}

SdlPlatform::~SdlPlatform() = default;

Services SdlPlatform::services() {
  return Services{*scene_, scheduler_, mixer_, clock_, log_, system_, ads_, *midi_};
}

int SdlPlatform::run(std::function<void()> startup) {
  window_ = std::make_unique<SdlWindow>(title_.c_str(), static_cast<int>(scene_->width()),
                                        static_cast<int>(scene_->height()));
  renderer_ = std::make_unique<SdlSceneRenderer>(window_->renderer(), fonts_);
  audio_ = std::make_unique<SdlAudioDevice>(mixer_, audioBackend_);
  system_.windowOpened();
  updateViews();
  framePeriodMs_ = 1000 / window_->refreshHz();
  draw();

  audio_->start(clock_.preciseMs());
  steps_.event(startup);
  scanMidiIfDue();

  nextFrameMs_ = clock_.preciseMs() + framePeriodMs_;
  while (!ending()) {
    waitForWork();
    // The silent clock plays up to now what was committed before anything new is handled.
    audio_->keepTime(clock_.preciseMs());
    followSound();
    if (!framesAsleep_ && clock_.preciseMs() >= nextFrameMs_) {
      step();
      // Frames keep their cadence; after a stall they go on from now rather than catch up in
      // a burst of late ones.
      nextFrameMs_ = std::max(nextFrameMs_ + framePeriodMs_, clock_.preciseMs());
    } else {
      handleEvents();
      runDueTimers();
    }
    scanMidiIfDue();
  }

  audio_.reset();
  renderer_.reset();
  window_.reset();
  return *system_.exitCode();
}

void SdlPlatform::step() {
  handleEvents();
  if (!steps_.frame()) return;
  updateCursor();
  const bool drew = !window_->minimized() && draw();
  // With nothing drawn, nothing sounding and no caret blinking, the next frame could only show
  // what an event or a timer changes: frames sleep until one comes.
  framesAsleep_ = !drew && !mixer_.sounding() && !system_.focusedField();
}

void SdlPlatform::followSound() {
  const double now = clock_.preciseMs();
  // The mixer's frames count on from one device to the next: one clock for the program's life.
  constexpr uint64_t kMixer = 1;
  if (const auto reading = audio_->reading())
    clock_.sound().follow(now, kMixer, reading->frames, std::min(reading->takenMs, now));
  else
    clock_.sound().standIn(now);
}

void SdlPlatform::waitForWork() {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // The next frame (unless frames sleep), the next timer, the sound device's next step. Timers
  // keep musical time, which runs at most 1% faster than the steady clock, and slower only
  // while it holds back after a dry spell: a wait that ends early only finds nothing due and
  // waits again.
  double until = framesAsleep_ ? kNever : nextFrameMs_;
  const auto due = scheduler_.nextDue();
  const double musicAheadMs = clock_.preciseMusicMs() - clock_.preciseMs();
  if (due) until = std::min(until, static_cast<double>(*due) - musicAheadMs);
  until = std::min(until, audio_->nextDueMs().value_or(kNever));
  if (midiScans()) until = std::min(until, nextMidiScanMs_);
  // Rounded up: waking a fraction early would only find nothing due and wait again.
  const double wait = std::ceil(until - clock_.preciseMs());
  bool event = false;
  if (until == kNever) {
    event = SDL_WaitEvent(nullptr) != 0;
  } else if (wait > 0) {
    const int ms = static_cast<int>(std::min<double>(wait, std::numeric_limits<int>::max()));
    event = SDL_WaitEventTimeout(nullptr, ms) != 0;
  } else {
    event = SDL_PollEvent(nullptr) != 0;
  }
  if (framesAsleep_ && (event || (due && *due <= clock_.preciseMusicMs()))) {
    framesAsleep_ = false;
    nextFrameMs_ = std::min(nextFrameMs_, clock_.preciseMs());
  }
}

void SdlPlatform::scanMidiIfDue() {
  if (!controllers_ || clock_.preciseMs() < nextMidiScanMs_) return;
  // A drain too, in case a wake-up was lost before the event queue was up.
  steps_.event([this] {
    controllers_->scan();
    controllers_->drain();
  });
  nextMidiScanMs_ = clock_.preciseMs() + MidiControllers::kScanPeriodMs;
}

bool SdlPlatform::midiScans() const {
  return controllers_ != nullptr;
}

void SdlPlatform::drainMidi() {
  if (controllers_) controllers_->drain();
}

void SdlPlatform::handleEvents() {
  SDL_Event event;
  while (!ending() && SDL_PollEvent(&event)) steps_.event([&] { handle(event); });
  if (input_.fingersDown()) steps_.event([&] { input_.endLostFingers(); });
  updateCursor();
}

bool SdlPlatform::pasted(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym != SDLK_v) return false;
  if (key.type == SDL_KEYUP || key.repeat) {
    // The key of a paste the program took plays nothing, its release and repeats neither.
    const bool held = pasteHeld_;
    if (key.type == SDL_KEYUP) pasteHeld_ = false;
    return held;
  }
  if (!(key.keysym.mod & KMOD_CTRL) || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  pasteHeld_ = text && system_.linkText(text, true);
  SDL_free(text);
  return pasteHeld_;
}

void SdlPlatform::post(std::function<void()> call) {
  {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
    // One wake-up stands for every call posted before the loop takes them.
    if (posted_.size() > 1) return;
  }
  SDL_Event wake{};
  wake.type = postedEvent_;
  SDL_PushEvent(&wake);
}

void SdlPlatform::runPosted() {
  {
    const std::lock_guard lock(postedMutex_);
    std::swap(running_, posted_);
  }
  for (const std::function<void()>& call : running_) call();
  running_.clear();
}

void SdlPlatform::handle(const SDL_Event& event) {
  if (event.type == postedEvent_) {
    runPosted();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      system_.exit(0);
      return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      input_.cancelAll();
      system_.setInBackground(true);
      return;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      system_.setInBackground(false);
      return;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      return;
    case SDL_TEXTINPUT:
      system_.textTyped(event.text.text);
      return;
    case SDL_RENDER_TARGETS_RESET:
      renderer_->invalidate();
      return;
    case SDL_RENDER_DEVICE_RESET:
      renderer_->forgetTextures();
      return;
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture) audio_->deviceRemoved(event.adevice.which, clock_.preciseMs());
      return;
    case SDL_AUDIODEVICEADDED:
      if (!event.adevice.iscapture) audio_->deviceAdded(clock_.preciseMs());
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!pasted(event.key)) input_.handle(event);
      return;
    default:
      if (event.type == midiEvent_) {
        drainMidi();
        return;
      }
      input_.handle(event);
      return;
  }
}

void SdlPlatform::handleWindowEvent(const SDL_WindowEvent& event) {
  window_->fitFrame();
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The window's surface, where a software renderer draws, is made anew at the new size.
      renderer_->invalidate();
      updateViews();
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      renderer_->invalidate();
      return;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // Another screen may differ in refresh rate and pixel density.
      framePeriodMs_ = 1000 / window_->refreshHz();
      updateViews();
      return;
    case SDL_WINDOWEVENT_LEAVE:
      input_.mouseLeft();
      return;
    // A touch or a press under way when the focus goes may never see its lift.
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.cancelAll();
      return;
    // Losing the focus is no trip to the background on a desktop; hiding the window is.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      input_.cancelAll();
      system_.setInBackground(true);
      return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      system_.setInBackground(false);
      return;
    case SDL_WINDOWEVENT_CLOSE:
      system_.exit(0);
      return;
    default:
      return;
  }
}

void SdlPlatform::updateViews() {
  int width = 0, height = 0;
  window_->size(width, height);
  windowView_ = Letterbox::fit(scene_->width(), scene_->height(), width, height);
  window_->pixelSize(width, height);
  pixelView_ = Letterbox::fit(scene_->width(), scene_->height(), width, height);
}

void SdlPlatform::updateCursor() {
  const Element* over = scene_->hovered();
  window_->setHandCursor(over && over->showsHand());
}

bool SdlPlatform::draw() {
  if (!renderer_->draw(*scene_, background_, pixelView_, system_.focusedField(), clock_.steadyMs(),
                       [this] { runDueTimers(); }))
    return false;
  renderer_->present();
  return true;
}

}  // namespace pads
