// The desktop program: finds its assets beside the executable, loads the layout and the
// sounds, builds the platform and the app, and only then opens the window. Any bad input
// ends it with one line on stderr and exit code 1.

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "BuildSettings.h"
#include "app/App.h"
#include "platform/AssetError.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/scene/LayoutLoader.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

constexpr const char* kTitle = "Zumblox 2";

std::filesystem::path assetFolder() {
  char* base = SDL_GetBasePath();
  if (!base)
    throw std::runtime_error(std::string("cannot find the program's folder: ") + SDL_GetError());
  std::filesystem::path folder = std::filesystem::path(base) / "assets";
  SDL_free(base);
  return folder;
}

int runToy() {
  const std::filesystem::path assets = assetFolder();
  const std::filesystem::path layoutFile = assets / "layout.json";
  pads::Layout layout = pads::loadLayout(layoutFile);
  const pads::SoundLibrary sounds =
      pads::SoundLibrary::load(assets / "sounds", pads::App::soundNames());
  const pads::Addresses links(pads::LinkSettings::fromBuild());
  const pads::HouseAdSettings ads{pads::settings::kAdsAvailable, pads::settings::kAdsSucceed,
                                  links.promo2()};
  try {
    pads::SdlPlatform platform(std::move(layout), LOOPPADS_FONT, kTitle, ads,
                               pads::settings::kStoreWebsite);
    pads::App app(platform.services(), sounds);
    return platform.run([&app] { app.startup(); });
  } catch (const pads::MissingElement& missing) {
    throw pads::AssetError(layoutFile, missing.what());
  }
}

}  // namespace

int main(int, char*[]) {
  try {
    return runToy();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "looppads: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "looppads: stopped by an unknown failure\n");
  }
  return 1;
}
