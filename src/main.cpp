// The desktop program: finds its assets beside the executable, loads the layout and the
// sounds, builds the platform and the app, and only then opens the window. Any bad input
// ends it with one line on stderr (shown in a message box too where a display is available)
// and exit code 1.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "BuildSettings.h"
#include "app/App.h"
#include "platform/AssetError.h"
#include "platform/scene/LayoutLoader.h"
#include "platform/sdl/ExitWatch.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/soundfile/SoundFolder.h"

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

// The message broken at spaces into lines of at most about `width` characters, as a message
// box does not wrap text itself.
std::string wrapped(const std::string& message, size_t width) {
  std::string out;
  size_t lineStart = 0;
  for (size_t at = 0; at < message.size();) {
    size_t end = message.find(' ', at);
    if (end == std::string::npos) end = message.size();
    if (end - lineStart > width && at > lineStart) {
      out.back() = '\n';
      lineStart = at;
    }
    out.append(message, at, end - at);
    if (end < message.size()) out.push_back(' ');
    at = end + 1;
  }
  return out;
}

// Started from a desktop, standard error goes nowhere anyone looks, so a failure is also shown
// in a message box. Without a display the box fails at once and only the line remains.
// LOOPPADS_NO_MESSAGE_BOX set (to anything) leaves it at the line, for scripts and tests.
void reportFailure(const std::string& message) {
  std::fprintf(stderr, "looppads: %s\n", message.c_str());
  if (std::getenv("LOOPPADS_NO_MESSAGE_BOX") == nullptr)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, wrapped(message, 80).c_str(), nullptr);
}

int runToy() {
  const std::filesystem::path assets = assetFolder();
  const std::filesystem::path layoutFile = assets / "layout.json";
  pads::Layout layout = pads::loadLayout(layoutFile);
  const pads::SoundLibrary sounds =
      pads::loadSoundFolder(assets / "sounds", pads::App::soundNames());
  if (const std::string warning = pads::App::loopLengthWarning(sounds); !warning.empty())
    std::fprintf(stderr, "looppads: %s\n", warning.c_str());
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
  const pads::ExitWatch exitWatch;
  try {
    return runToy();
  } catch (const std::exception& e) {
    reportFailure(e.what());
  } catch (...) {
    reportFailure("stopped by an unknown failure");
  }
  return 1;
}
