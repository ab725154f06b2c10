// Fuzz target: bytes from a pad controller, read as one MIDI stream by the app on the headless
// platform with the real layout and controller map, a frame after each input (the lights).
// Nothing an input holds may crash the app or leave a pad half switched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/backends/headless/HeadlessPlatform.h"
#include "platform/shared/midi/MidiMap.h"
#include "platform/shared/scene/LayoutLoader.h"

namespace {

// One-frame sounds under every name the app asks for, in the mixer's library before the app.
bool addTinySounds(pads::SoundLibrary& library) {
  for (const std::string& name : pads::App::soundNames())
    library.add(pads::Sound{name, {0.25f, 0.25f}});
  return true;
}

struct Toy {
  pads::HeadlessPlatform platform{pads::loadLayout(LOOPPADS_LAYOUT).scene};
  bool soundsAdded = addTinySounds(platform.mixer().sounds());
  pads::App app{platform.services(), pads::loadMidiMap(LOOPPADS_MIDI_MAP)};

  Toy() {
    platform.start([this] { app.startup(); });
    platform.advance(5000);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Toy* toy = new Toy;
  toy->platform.midiIn(std::vector<uint8_t>(data, data + size));
  toy->platform.frame();
  toy->platform.midi().sent.clear();
  for (const pads::Pad& p : toy->app.bank().all())
    if (p.hup != (p.myVolume == 0)) std::abort();
  return 0;
}
