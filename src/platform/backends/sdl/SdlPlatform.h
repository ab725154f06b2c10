#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ports/Services.h"
#include "platform/shared/ads/HouseAdService.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/steps/AppSteps.h"
#include "platform/shared/midi/MidiPort.h"
#include "platform/backends/rtmidi/MidiControllers.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/shared/screen/Letterbox.h"
#include "platform/backends/sdl/AudioBackend.h"
#include "platform/backends/sdl/SdlClock.h"
#include "platform/backends/sdl/SdlFonts.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/backends/sdl/SdlSystemServices.h"
#include "platform/backends/sdl/StderrDebugLog.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

class SdlAudioDevice;
class SdlSceneRenderer;
class SdlWindow;

// The desktop platform on SDL2: the window and its drawing, mouse, touch and keys, the sound
// device, the clocks, the timers, the system services and the house ad service. The program
// goes to the background when its window is minimised or hidden (losing the focus is no such
// thing on a desktop) and ends with code 0 when its window is closed or it is told to
// terminate. Touches and a held mouse button end as cancelled ones when the window loses the
// focus or goes to the background, and a finger SDL's touch state no longer holds once the
// events are handled ends so too: a lift that never arrives blocks nothing.
//
// Making it opens no window: it takes the layout and opens the fonts, so bad input is reported
// before anything appears on screen. run() opens the window and the sound device, shows the
// first frame, calls the startup action and loops until the program ends.
//
// Timers and frames keep musical time (Clock::musicMs), which follows the sound device's
// frames while one plays. The loop paces frames itself at the display's refresh rate
// (presenting never waits for the display). Between frames it sleeps in SDL_WaitEventTimeout until the next frame, the next
// timer due or the sound device's next step (SdlAudioDevice::nextDueMs), whichever is sooner,
// so timers keep their own time rather than the frame's, and input is handled the moment it
// arrives. A frame that draws nothing while nothing sounds (Mixer::sounding) and no caret
// blinks is the last until an event arrives or a timer is due: till then the loop wakes for
// nothing else but the sound device's steps. Events, looks at the timers and frames run and
// commit their sound as AppSteps says. Output devices removed and added go to the sound device,
// which goes on silent and comes back. Pad controllers (MIDI) connect from when run() starts:
// what they send wakes the loop and is handled as an event, and the loop looks for controllers
// that have come or gone every MidiControllers::kScanPeriodMs.
// App thread: the thread that calls run().
class SdlPlatform {
 public:
  // Throws AssetError when the font cannot be opened, MissingElement when the layout lacks an
  // element of the house ads. `storeWebsite` is the store's website, for store addresses that
  // no store app opens.
  SdlPlatform(Layout layout, const std::filesystem::path& font, std::string title,
              HouseAdSettings ads, std::string storeWebsite);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Services services();

  // Runs the program; returns its exit code (0 when the window is closed). Throws
  // std::runtime_error when no window can be opened, and lets the handlers' exceptions through.
  int run(std::function<void()> startup);

  // Any thread, once run() has opened the window: runs `call` on the app thread as an event of
  // its own, soon (the loop wakes for it). Calls run in the order they were posted. Takes a
  // lock held only to hand a call over.
  void post(std::function<void()> call);

  // One displayed frame: pending input, due timers, the frame handlers, drawing, presenting.
  // The desktop loop calls it when a frame is due; a browser build would call it from its own
  // frame callback.
  void step();

 private:
  bool ending() const { return system_.ending(); }
  // Musical time follows the sound device's newest reading, or the steady clock without one.
  void followSound();
  void waitForWork();
  void handleEvents();
  void handle(const SDL_Event& event);
  // Ctrl+V with a jam link on the clipboard: the program takes the link (LifeState::linkText())
  // and the key plays nothing. Returns whether the key event was taken.
  bool pasted(const SDL_KeyboardEvent& key);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void runPosted();
  void runDueTimers() { steps_.runDueTimers(); }
  // Looks for controllers come and gone, when a look is due.
  void scanMidiIfDue();
  bool midiScans() const;
  void drainMidi();
  void updateViews();
  void updateCursor();
  // Returns whether anything was drawn.
  bool draw();

  std::unique_ptr<Scene> scene_;
  Color background_;
  std::string title_;
  SdlClock clock_;
  Scheduler scheduler_;
  Mixer mixer_;
  StderrDebugLog log_;
  Letterbox windowView_;  // layout to window coordinates, for input
  Letterbox pixelView_;   // layout to output pixels, for drawing
  SdlSystemServices system_;
  AppSteps steps_{*scene_, scheduler_, mixer_, clock_, system_};
  HouseAdService ads_;
  SdlInput input_{*scene_, windowView_};
  SdlFonts fonts_;
  double framePeriodMs_ = 0;
  double nextFrameMs_ = 0;
  bool framesAsleep_ = false;
  bool pasteHeld_ = false;  // a Ctrl+V the program took is down
  // The SDL event that wakes the loop for posted calls, and the calls.
  const Uint32 postedEvent_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, running_;

  // The pad controllers: `controllers_` is `midi_` where the MIDI module found MIDI, else null.
  uint32_t midiEvent_ = 0;
  std::unique_ptr<MidiPort> midi_;
  MidiControllers* controllers_ = nullptr;
  double nextMidiScanMs_ = 0;

  SdlAudioBackend audioBackend_{clock_};
  // Open while run() runs; the sound device goes first, as its thread renders the mixer.
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlSceneRenderer> renderer_;
  std::unique_ptr<SdlAudioDevice> audio_;
};

}  // namespace pads
