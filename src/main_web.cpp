// The page: the layouts are embedded in the module, the sounds are decoded by the browser and
// played by the audio worklet, which holds them. A screen that shows the desktop layout at its
// own size (where its text keeps its size) gets it; a smaller one, a phone's, gets the phone
// layout, drawn for 667 x 375 CSS px and up.
// main() builds the platform and asks the page for the sounds; as soon as the page has the
// worklet and the fonts the app is made and started, and each sound joins its loop in step as
// the page hands it over. A bad layout ends it with one line on the page.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "app/App.h"
#include "platform/ports/AssetError.h"
#include "platform/shared/audio/Mixer.h"
#include "platform/shared/midi/MidiMap.h"
#include "platform/shared/scene/LayoutLoader.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/screen/Letterbox.h"
#include "platform/backends/web/WebPlatform.h"

EM_JS(void, looppads_load_sounds, (const char* names, int voices, const char* order), {
  LoopPads.loadSounds(UTF8ToString(names).split(" "), voices, UTF8ToString(order).split(" ").map(Number));
});
EM_JS(void, looppads_fail, (const char* message), { LoopPads.fail(UTF8ToString(message)); });
EM_JS(double, looppads_screen_width, (), { return screen.width; });
EM_JS(double, looppads_screen_height, (), { return screen.height; });

namespace {

constexpr const char* kDesktopLayout = "assets/layout.json";
constexpr const char* kPhoneLayout = "assets/layout-phone.json";
constexpr const char* kMidiMapFile = "/assets/midi.json";

// The layout the page shows, for messages.
const char* layoutFile = kDesktopLayout;

pads::Layout screenLayout() {
  pads::Layout desktop = pads::loadLayout(std::string("/") + kDesktopLayout);
  if (pads::showsAtOwnSize(desktop.scene->width(), desktop.scene->height(),
                           looppads_screen_width(), looppads_screen_height()))
    return desktop;
  layoutFile = kPhoneLayout;
  return pads::loadLayout(std::string("/") + kPhoneLayout);
}

pads::HouseAdSettings houseAds() {
  const pads::Addresses links(pads::LinkSettings::fromBuild());
  return {pads::settings::kAdsAvailable, pads::settings::kAdsSucceed, links.promo2()};
}

struct Toy {
  Toy(pads::Layout layout, pads::MidiMap map)
      : platform(std::move(layout), houseAds(), pads::settings::kStoreWebsite),
        midiMap(std::move(map)) {}
  pads::WebPlatform platform;
  pads::MidiMap midiMap;
  std::vector<std::string> soundNames = pads::App::soundNames();
  std::unique_ptr<pads::App> app;
  std::string answer;  // the last test answer handed to the page
};

// Made once and kept for the page's life.
Toy* toy = nullptr;

void fail(const std::exception& e) {
  std::fprintf(stderr, "looppads: %s\n", e.what());
  looppads_fail(e.what());
}

}  // namespace

int main() {
  try {
    try {
      toy = new Toy(screenLayout(), pads::loadMidiMap(kMidiMapFile));
    } catch (const pads::MissingElement& missing) {
      throw pads::AssetError(layoutFile, missing.what());
    }
  } catch (const std::exception& e) {
    fail(e);
    return 1;
  }
  // The sounds' ids are their places in the list handed to the page, here and in the worklet.
  std::string names;
  for (const std::string& name : toy->soundNames) {
    toy->platform.mixer().sounds().add(name);
    names += (names.empty() ? "" : " ") + name;
  }
  std::string order;
  for (const std::string& name : pads::App::loadingOrder())
    order += (order.empty() ? "" : " ") + std::to_string(toy->platform.mixer().sounds().id(name));
  looppads_load_sounds(names.c_str(), toy->platform.mixer().voiceCount(), order.c_str());
  return 0;
}

// ---- Called by the page script ----

// Sound `index` of the names handed to the page is decoded, `frames` stereo frames long, and
// handed to the audio worklet, which plays it from its own memory.
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_sound_decoded(int index, int frames) {
  if (index >= 0) toy->platform.soundArrived(static_cast<pads::SoundId>(index), frames);
}

// The program, the worklet and the fonts are there: the toy starts, its sounds arriving behind
// the intro.
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_start() {
  try {
    try {
      toy->app = std::make_unique<pads::App>(toy->platform.services(), toy->midiMap);
    } catch (const pads::MissingElement& missing) {
      throw pads::AssetError(layoutFile, missing.what());
    }
    toy->platform.run([] { toy->app->startup(); });
  } catch (const std::exception& e) {
    fail(e);
  }
}

// For the browser tests: where an element is on the page (CSS pixels), whether it shows and
// whether it is selected.
extern "C" EMSCRIPTEN_KEEPALIVE const char* looppads_test_element(const char* name) {
  pads::Element* element = toy->platform.scene().find(name);
  if (!element) return "null";
  const pads::Rect r = toy->platform.cssRect(*element);
  char text[180];
  std::snprintf(text, sizeof text,
                R"({"shown":%s,"selected":%s,"x":%.2f,"y":%.2f,"w":%.2f,"h":%.2f})",
                element->shownOnScreen() ? "true" : "false", element->selected() ? "true" : "false",
                r.x, r.y, r.w, r.h);
  toy->answer = text;
  return toy->answer.c_str();
}

// For the browser tests: the name of what a finger at a point of the page (CSS pixels) takes;
// empty where it takes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* looppads_test_finger(double x, double y) {
  const pads::Element* element = toy->platform.fingerAt(x, y);
  toy->answer = element ? element->name() : "";
  return toy->answer.c_str();
}

// For the browser tests: pad `n`'s switch state.
extern "C" EMSCRIPTEN_KEEPALIVE const char* looppads_test_pad(int n) {
  if (!toy->app || n < 1 || n > pads::kPadCount) return "null";
  const pads::Pad& pad = toy->app->bank().pad(n);
  char text[80];
  std::snprintf(text, sizeof text, R"({"volume":%g,"hup":%s})", pad.myVolume,
                pad.hup ? "true" : "false");
  toy->answer = text;
  return toy->answer.c_str();
}

// For the browser tests: the frames of the audio context that the jam kept and the jam played
// start on (their restarts'), whether a jam plays, and the actions of the jam kept, each as
// "frame kind pad value", in order of frame and then of the text (so that two jams of the same
// actions on the same frames read the same).
extern "C" EMSCRIPTEN_KEEPALIVE const char* looppads_test_jam() {
  if (!toy->app) return "null";
  pads::App& app = *toy->app;
  std::vector<std::pair<int64_t, std::string>> actions;
  for (const pads::JamAction& a : app.jamRecorder().jam())
    actions.emplace_back(a.frame, pads::actionText(a));
  std::sort(actions.begin(), actions.end());
  char head[120];
  std::snprintf(head, sizeof head, R"({"kept":%lld,"played":%lld,"playing":%s,"actions":[)",
                static_cast<long long>(app.jamRecorder().startFrame()),
                static_cast<long long>(app.jamPlayer().startFrame()),
                app.jamPlayer().playing() ? "true" : "false");
  toy->answer = head;
  for (size_t i = 0; i < actions.size(); ++i)
    toy->answer += (i ? ",\"" : "\"") + actions[i].second + "\"";
  toy->answer += "]}";
  return toy->answer.c_str();
}

// The page's MIDI: where the bytes of one message go (at most 256), then that they are there
// (from input `source`), and that a controller's output has connected.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* looppads_midi_inbox() {
  return toy->platform.midiInbox().data();
}
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_midi_in(int source, int count) {
  if (toy->app && count >= 0) toy->platform.midiIn(source, static_cast<size_t>(count));
}
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_midi_connected() {
  if (toy->app) toy->platform.midiConnected();
}
