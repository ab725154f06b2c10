#include "app/App.h"

#include "platform/Clock.h"
#include "platform/SystemServices.h"
#include "platform/scene/Scene.h"

namespace pads {

std::vector<std::string> App::soundNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= kPadCount; ++n) names.push_back(padElementName("b", n));
  names.push_back("stomp");
  names.push_back("bd");
  return names;
}

std::string App::loopLengthWarning(const SoundLibrary& sounds) {
  const int64_t length = sounds.get("b1").frames();
  std::string differing;
  int count = 0;
  for (int n = 2; n <= kPadCount; ++n) {
    const Sound& loop = sounds.get(padElementName("b", n));
    if (loop.frames() == length) continue;
    differing +=
        (count++ == 0 ? "" : ", ") + loop.name + " (" + std::to_string(loop.frames()) + " frames)";
  }
  if (count == 0) return "";
  return (count == 1 ? "loop " : "loops ") + differing + (count == 1 ? " differs" : " differ") +
         " in length from b1 (" + std::to_string(length) +
         " frames at 48 kHz); they play, but drift out of step";
}

App::App(Services services, const SoundLibrary& sounds)
    : services_(services),
      bank_(services.scene, services.mixer, sounds),
      frame_(services.scene, services.mixer, bank_),
      volumeView_(services.scene, bank_),
      stutter_(services.scene, services.scheduler, bank_),
      skins_(services.scene),
      keys_(services.scene, services.mixer, bank_, sounds),
      recorder_(services.scene, services.scheduler, services.clock, bank_, keys_),
      addresses_(LinkSettings::fromBuild()),
      ads_(services.scene, services.scheduler, services.ads, services.system, bank_, volumeView_,
           AdUnits::fromBuild()),
      menu_(services.scene, services.system, addresses_),
      sharePanel_(services.scene, services.system, addresses_),
      promotions_(services.scene, services.system, addresses_),
      softKeyboard_(services.scene, services.system),
      random_(static_cast<uint64_t>(services.clock.wallMs())),
      generator_(services.scene, services.scheduler, services.log, bank_, skins_, random_),
      mix_(services.scene, bank_, random_, frame_.mixnum, [this] { stoppa(); }),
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
}

void App::stopall() {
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
  generator_.stopSongTimer();
  bank_.silenceAll();
}

}  // namespace pads
