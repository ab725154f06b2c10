#pragma once

#include "shell/Addresses.h"

namespace pads {

class Element;
class MidiPort;
class Scene;
class SystemServices;
struct KeyEvent;

// The menu with its four entries (exit, rate the app, the maker's page, the maker's other
// apps), and a fifth, MIDI, where pad controllers wait for the player's leave (a browser's),
// opened and closed by the showmenu button and by releasing the menu key; and the exit
// button. The menu is open exactly while options_mc is visible; its entries take clicks only
// while it is open. App thread only.
class Menu {
 public:
  // The key code that toggles the menu besides the device's menu key.
  static constexpr int kMenuKeyCode = 95;
  // The device's menu key (the context-menu key of a PC keyboard) in the app's key codes.
  static constexpr int kDeviceMenuKeyCode = 93;

  // Finds showmenu, exiter and the five entries (throws MissingElement).
  Menu(Scene& scene, SystemServices& system, const Addresses& addresses, MidiPort& midi);

  // Start-up: showmenu to menuu, exiter to exitapp, the entries hidden, key releases to
  // menukey.
  void setup();

  bool open() const;
  void menuu();
  void menukey(const KeyEvent& key);

  void exitapp();
  void openRatePage();
  void facebookPage();
  void moreappsPage();
  // Asks to use the pad controllers.
  void askMidi();

 private:
  void toggle();

  Scene& scene_;
  SystemServices& system_;
  const Addresses& addresses_;
  MidiPort& midi_;
  Element& showmenu_;
  Element& exiter_;
  Element& options_mc_;
  Element& facebook_mc_;
  Element& play_mc_;
  Element& moreapps_mc_;
  Element& midi_mc_;
};

}  // namespace pads
