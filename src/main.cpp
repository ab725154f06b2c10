// The desktop program: finds its assets beside the executable, loads the layout, builds the
// platform and the app, and opens the window; the sounds are decoded behind the intro, on
// worker threads, each joining its loop in step as it arrives. Any bad input ends it with one
// line on stderr (shown in a message box too where a display is available) and exit code 1:
// a bad layout before the window opens, a sound file that cannot be used once decoding finds
// it out (the window closes first).

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "app/App.h"
#include "platform/ports/AssetError.h"
#include "platform/shared/midi/MidiMap.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/backends/sdl/ExitWatch.h"
#include "platform/backends/sdl/SdlPlatform.h"
#include "platform/backends/soundfile/SoundFolderLoader.h"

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
  pads::MidiMap midiMap = pads::loadMidiMap(assets / "midi.json");
  const pads::Addresses links(pads::LinkSettings::fromBuild());
  const pads::HouseAdSettings ads{pads::settings::kAdsAvailable, pads::settings::kAdsSucceed,
                                  links.promo2()};
  try {
    pads::SdlPlatform platform(std::move(layout), LOOPPADS_FONT, kTitle, ads,
                               pads::settings::kStoreWebsite);
    pads::SoundLibrary& library = platform.services().mixer.sounds();
    for (const std::string& name : pads::App::soundNames()) library.add(name);
    std::vector<std::pair<pads::SoundId, std::string>> order;
    for (const std::string& name : pads::App::loadingOrder()) order.emplace_back(library.id(name), name);
    pads::App app(platform.services(), std::move(midiMap));

    // Each sound joins the library on the app thread as it is decoded; a file that cannot be
    // used ends the toy, naming it. Once all are in, a loop of another length is named once.
    std::unique_ptr<pads::SoundFolderLoader> loader;
    size_t waiting = order.size();
    const auto arrived = [&] {
      for (pads::SoundFolderLoader::Done& done : loader->take()) {
        if (done.error) std::rethrow_exception(done.error);
        library.arrive(done.id, std::move(done.samples));
        if (--waiting > 0) continue;
        if (const std::string warning = pads::App::loopLengthWarning(library); !warning.empty())
          std::fprintf(stderr, "looppads: %s\n", warning.c_str());
      }
    };
    return platform.run([&] {
      app.startup();
      loader = std::make_unique<pads::SoundFolderLoader>(
          assets / "sounds", order, pads::SoundFolderLoader::threadsHere(),
          [&] { platform.post(arrived); });
    });
  } catch (const pads::MissingElement& missing) {
    throw pads::AssetError(layoutFile, missing.what());
  }
}

}  // namespace

int main(int, char*[]) {
#if defined(__GLIBC__)
  // glibc serves a block it once gave back from its heap from then on, where freeing it keeps
  // its pages: loading frees a sound file's bytes after decoding, and then every screen-sized
  // picture that shows for a while (the intro, an ad, a scratch target) would stay resident
  // once gone. A fixed threshold keeps large blocks mapped apart, returned when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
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
