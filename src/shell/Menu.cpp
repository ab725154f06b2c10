/*
 * Clicks on showmenu and releases of either menu key all end in toggle, which shows or hides the
 * entries and connects or disconnects their clicks in the same pass. No flag records the state:
 * open() reads it from options_mc's visibility, so whatever changes that element changes what the
 * next toggle does. The entries' actions pass an address, an exit or a MIDI request on to the
 * services held by reference, which must outlive the menu.
 */
#include "shell/Menu.h"

#include "platform/ports/SystemServices.h"
#include "platform/shared/midi/MidiPort.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

Menu::Menu(Scene& scene, SystemServices& system, const Addresses& addresses, MidiPort& midi)
    : scene_(scene),
      system_(system),
      addresses_(addresses),
      midi_(midi),
      showmenu_(scene.require("showmenu")),
      exiter_(scene.require("exiter")),
      options_mc_(scene.require("options_mc")),
      facebook_mc_(scene.require("facebook_mc")),
      play_mc_(scene.require("play_mc")),
      moreapps_mc_(scene.require("moreapps_mc")),
      midi_mc_(scene.require("midi_mc")) {}

void Menu::setup() {
  showmenu_.connect(PointerEvent::Click, "menuu", [this] { menuu(); });
  exiter_.connect(PointerEvent::Click, "exitapp", [this] { exitapp(); });
  for (Element* entry : {&options_mc_, &facebook_mc_, &play_mc_, &moreapps_mc_, &midi_mc_})
    entry->setVisible(false);
  scene_.connectKey(Scene::KeyEventKind::Up, "menukey",
                    [this](const KeyEvent& key) { menukey(key); });
}

bool Menu::open() const {
  return options_mc_.visible();
}

void Menu::menuu() {
  toggle();
}

void Menu::menukey(const KeyEvent& key) {
  if (key.keyCode == kMenuKeyCode || key.keyCode == kDeviceMenuKeyCode) toggle();
}

void Menu::toggle() {
  struct Entry {
    Element& element;
    const char* action;
    void (Menu::*run)();
  };
  const Entry entries[] = {{options_mc_, "exitapp", &Menu::exitapp},
                           {facebook_mc_, "facebookPage", &Menu::facebookPage},
                           {play_mc_, "openRatePage", &Menu::openRatePage},
                           {moreapps_mc_, "moreappsPage", &Menu::moreappsPage},
                           {midi_mc_, "askMidi", &Menu::askMidi}};
  // Read once before the loop: options_mc is the first entry, so its setVisible changes what
  // open() returns, and asking again for the later entries would give them the opposite state.
  const bool opening = !open();
  for (const Entry& e : entries) {
    // Entries are told apart by address. Where MIDI does not wait for the player, its entry keeps
    // the hidden state setup gave it and gets no click handler.
    if (&e.element == &midi_mc_ && !midi_.waitsForPlayer()) continue;
    e.element.setVisible(opening);
    // Closing disconnects by the same action name that opening connected, so the two must match.
    // The lambda copies the member pointer because the entries array is gone by the time a click
    // arrives.
    if (opening)
      e.element.connect(PointerEvent::Click, e.action, [this, run = e.run] { (this->*run)(); });
    else
      e.element.disconnect(PointerEvent::Click, e.action);
  }
}

void Menu::exitapp() {
  system_.exit(0);
}

void Menu::openRatePage() {
  system_.openAddress(addresses_.ratePage(), false);
}

void Menu::facebookPage() {
  system_.openAddress(addresses_.facebookPage(), false);
}

void Menu::moreappsPage() {
  system_.openAddress(addresses_.moreAppsPage(), false);
}

void Menu::askMidi() {
  midi_.ask();
}

}  // namespace pads
