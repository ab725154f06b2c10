// Fuzz target: layout file bytes through the layout loader and, when they make a scene, through
// the app's element lookups and its start-up on the headless platform. Every refusal must be an
// AssetError or a MissingElement naming what is wrong; anything else (a crash, a sanitizer
// report, another exception) is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/App.h"
#include "platform/ports/AssetError.h"
#include "platform/backends/headless/HeadlessPlatform.h"
#include "platform/shared/scene/LayoutLoader.h"

namespace {

// One-frame sounds under every name the app asks for: the layout is under test here.
void addTinySounds(pads::SoundLibrary& library) {
  for (const std::string& name : pads::App::soundNames())
    library.add(pads::Sound{name, {0.25f, 0.25f}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    pads::Layout layout = pads::parseLayout(text, "fuzz/layout.json");
    pads::HeadlessPlatform platform(std::move(layout.scene));
    addTinySounds(platform.mixer().sounds());
    pads::App app(platform.services(), pads::MidiMap{});
    platform.start([&app] { app.startup(); });
    platform.frame();
  } catch (const pads::AssetError&) {
  } catch (const pads::MissingElement&) {
  }
  return 0;
}
