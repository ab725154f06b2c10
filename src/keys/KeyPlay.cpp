#include "keys/KeyPlay.h"

namespace pads {

KeyPlay::KeyPlay(Scene& scene, Mixer& mixer, PadBank& bank, const SoundLibrary& sounds)
    : scene_(scene),
      mixer_(mixer),
      bank_(bank),
      sounds_(sounds),
      keyss_(scene.require("keyss")),
      showkeys_(scene.require("showkeys")) {}

void KeyPlay::prepare() {
  stp = sounds_.id("stomp");
  keyss_.setMouseEnabled(false);
  ghg = sounds_.id("bd");
}

void KeyPlay::connect() {
  scene_.connectKey(Scene::KeyEventKind::Down, "keyplay",
                    [this](const KeyEvent& event) { keyplay(event.keyCode); });
  keyss_.setVisible(false);
  showkeys_.connect(PointerEvent::TouchBegin, "togglekeys", [this] { togglekeys(); });
}

void KeyPlay::keyplay(int keyCode) {
  perform(liveEffect(keyCode));
}

void KeyPlay::keytoggle(int pad) {
  Pad& p = bank_.pad(pad);
  // Reads `hup` before it is flipped: an idle pad (true) goes to volume 1 and becomes false, a
  // sounding one to 0 and true.
  bank_.switchVolume(p, p.hup ? 1 : 0);
  p.hup = !p.hup;
}

void KeyPlay::togglekeys() {
  keyss_.setVisible(!keyss_.visible());
}

void KeyPlay::perform(const KeyEffect& effect) {
  switch (effect.kind) {
    case KeyEffect::Kind::None:
      return;
    case KeyEffect::Kind::Toggle:
      keytoggle(effect.pad);
      return;
    case KeyEffect::Kind::Bd:
      ++kicks;
      playOnce(ghg);
      return;
    case KeyEffect::Kind::SilenceAll:
      silenceAll();
      return;
    case KeyEffect::Kind::SilencePads:
      bank_.silenceAll();
      return;
    case KeyEffect::Kind::Resync:
      bank_.resync();
      return;
  }
}

void KeyPlay::silenceAll() {
  bank_.hideLit();
  for (Pad& p : bank_.all()) p.starter = false;
  ++stomps;
  playOnce(stp);
  bank_.silenceAll();
}

void KeyPlay::playOnce(SoundId sound) {
  mixer_.start(sound, 0, 1);
}

}  // namespace pads
