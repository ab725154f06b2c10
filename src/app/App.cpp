#include "app/App.h"

#include <algorithm>
#include <utility>

#include "BuildSettings.h"
#include "composer/PadParts.h"
#include "platform/ports/Clock.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

std::vector<std::string> App::soundNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= kPadCount; ++n) names.push_back(padElementName("b", n));
  names.push_back("stomp");
  names.push_back("bd");
  return names;
}

std::vector<std::string> App::loadingOrder() {
  std::vector<std::string> names{padElementName("b", kPadCount)};
  for (int pad : drumpads) names.push_back(padElementName("b", pad));
  for (int n = 1; n < kPadCount; ++n)
    if (std::find(drumpads.begin(), drumpads.end(), n) == drumpads.end())
      names.push_back(padElementName("b", n));
  names.push_back("bd");
  names.push_back("stomp");
  return names;
}

std::string App::loopLengthWarning(const SoundLibrary& sounds) {
  const int64_t length = sounds.frames(sounds.id("b1"));
  std::string differing;
  int count = 0;
  for (int n = 2; n <= kPadCount; ++n) {
    const SoundId loop = sounds.id(padElementName("b", n));
    if (sounds.frames(loop) == length) continue;
    differing += (count++ == 0 ? "" : ", ") + sounds.name(loop) + " (" +
                 std::to_string(sounds.frames(loop)) + " frames)";
  }
  if (count == 0) return "";
  return (count == 1 ? "loop " : "loops ") + differing + (count == 1 ? " differs" : " differ") +
         " in length from b1 (" + std::to_string(length) +
         " frames at 48 kHz); they play, but drift out of step";
}

App::App(Services services, MidiMap midiMap)
    : services_(services),
      bank_(services.scene, services.mixer, services.mixer.sounds()),
      frame_(services.scene, services.mixer, bank_),
      volumeView_(services.scene, bank_),
      stutter_(services.scene, services.scheduler, bank_),
      skins_(services.scene),
      keys_(services.scene, services.mixer, bank_, services.mixer.sounds()),
      recorder_(services.scene, services.scheduler, services.clock, bank_, keys_),
      addresses_(LinkSettings::fromBuild()),
      ads_(services.scene, services.scheduler, services.ads, services.system, bank_, volumeView_,
           AdUnits::fromBuild()),
      menu_(services.scene, services.system, addresses_, services.midi),
      sharePanel_(services.scene, services.system, addresses_),
      promotions_(services.scene, services.system, addresses_),
      softKeyboard_(services.scene, services.system),
      random_(static_cast<uint64_t>(services.clock.wallMs())),
      generator_(services.scene, services.scheduler, services.log, bank_, skins_, random_),
      mix_(services.scene, bank_, random_, frame_.mixnum, [this] { stoppa(); }),
      controller_(services.scene, services.midi, bank_, volumeView_, std::move(midiMap)),
      jamRecorder_(services.scene, services.mixer, bank_, skins_, keys_),
      jamPlayer_(services.scene, bank_, stutter_, skins_, keys_,
                 {.stopall = [this] { stopall(); }, .showVolume = [this] { showVolume(); }}),
      jamShare_(services.scene, services.scheduler, services.system, settings::kJamPage,
                {.jam = [this] { return jamRecorder_.jam(); },
                 .play = [this](Jam jam) { playJam(std::move(jam)); },
                 .closeShare = [this] { sharePanel_.closeshare(); }}),
      syncer_(services.scene.require("syncer")),
      stopper_(services.scene.require("stopper")),
      vcontrol_(services.scene.require("vcontrol")) {}

void App::startup() {
  volumeView_.hideSliders();
  ads_.clearFlags();
  ads_.startInterstitial();
  bank_.restarter = true;
  stutter_.hideContainer();
  frame_.mixnum = 4;
  // Touch input already arrives as separate touch points, the first finger also as the mouse.
  // A finger takes the control nearest it in the free space of a fingertip around each one.
  services_.scene.setFingertip(services_.scene.layoutFingertip());
  softKeyboard_.createField();
  softKeyboard_.setupButtons();
  volumeView_.setupKnobs();
  keys_.prepare();
  bank_.createLoops();
  bank_.startLoops();
  services_.scene.connectFrame("frameupdate", [this] { frame_.frameupdate(); });
  syncer_.connect(PointerEvent::TouchBegin, "resync", [this] { bank_.resync(); });
  stopper_.connect(PointerEvent::TouchBegin, "stopall", [this] { stopall(); });
  bank_.hideLit();
  bank_.arm();
  keys_.connect();
  recorder_.setup();
  generator_.setup([this] { stopall(); });
  stutter_.setup();
  mix_.setup();
  skins_.setup();
  promotions_.connectPromoter2();
  vcontrol_.connect(PointerEvent::TouchBegin, "showVolume", [this] { showVolume(); });
  services_.system.keepAwake();
  ads_.startBannerTimer();
  menu_.setup();
  // The panels set themselves up as they are first shown: the share panel shows from the
  // start, and the hidden promotion panel takes no clicks until it shows.
  sharePanel_.setup();
  promotions_.setupPromoPanel();
  controller_.setup();
  jamShare_.setup();
  // Every step's changes meet in its commit: the jam kept follows what the step changed, and
  // the jam under way performs what is due a little ahead of the sound, frame by frame.
  jamRecorder_.prepare();
  services_.mixer.setCommitHook([this] { followJam(); });
}

void App::followJam() {
  Mixer& mixer = services_.mixer;
  const int64_t now = mixer.renderedFrames();
  // What the step changed goes out at once.
  mixer.publish(kAtOnce, jamRecorder_.step(now));
  while (const std::optional<int64_t> at = jamPlayer_.due(now + JamPlayer::kLeadFrames)) {
    // The playback's reset starts the jam kept from then.
    if (jamPlayer_.starting()) jamRecorder_.beginFresh();
    jamPlayer_.performDue();
    mixer.publish(*at, jamRecorder_.step(*at));
  }
  // A toy with nothing to do sleeps until a timer or an input: the playback asks to be woken
  // as its next actions come within the lead (while it waits for the sound to run, soon).
  std::optional<int64_t> waitMs;
  if (jamPlayer_.starting()) {
    waitMs = kJamStartPollMs;
  } else if (const std::optional<int64_t> next = jamPlayer_.nextFrame()) {
    waitMs = std::max<int64_t>(
        1, (*next - JamPlayer::kLeadFrames - now) / (kSampleRate / 1000) + 1);
  }
  Scheduler& scheduler = services_.scheduler;
  if (waitMs && (jamWakeMs_ <= scheduler.now() || jamWakeMs_ > scheduler.now() + *waitMs)) {
    jamWakeMs_ = scheduler.now() + *waitMs;
    scheduler.defer(*waitMs, [] {});
  }
}

App::~App() {
  services_.mixer.setCommitHook({});
}

void App::playJam(Jam jam) {
  jamPlayer_.play(std::move(jam));
}

void App::stopall() {
  jamRecorder_.noteStopAll();
  if (!jamPlayer_.performing()) jamPlayer_.stop();
  ads_.showBannerOrLogo();
  volumeView_.showClosedControls();
  bank_.resync();
  bank_.restarter = true;
  stutter_.resetAll();
  stutter_.hideContainer();
  stutter_.hideButtons();
  bank_.hideLit();
  for (Pad& p : bank_.all()) p.starter = false;
  generator_.showStart();
  generator_.resetTimers();
  bank_.silenceAll();
}

void App::showVolume() {
  volumeView_.showVolume();
  ads_.hideBannerForView();
}

void App::stoppa() {
  stutter_.resetAll();
  stutter_.hideButtons();
  bank_.hideLit();
  for (Pad& p : bank_.all()) p.starter = false;
  generator_.showStart();
  // Unlike resetTimers() in stopall(), this leaves the drum and extras timers and the pads'
  // auto-offs as they are, so those already running still fire after the silence.
  generator_.stopSongTimer();
  bank_.silenceAll();
}

}  // namespace pads
