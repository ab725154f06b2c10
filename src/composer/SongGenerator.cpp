#include "composer/SongGenerator.h"

#include <string>
#include <utility>

#include "composer/PadParts.h"

namespace pads {
namespace {

constexpr int kRerollCount = 10000;
constexpr int64_t kSongRerollMs = 15000;
constexpr int64_t kDrumRerollMs = 60000;
constexpr int64_t kExtraRerollMs = 30000;
// Auto-offs run before anything else due at the same moment, re-roll ticks included.
constexpr int kAutoOffTieRank = -1;

}  // namespace

SongGenerator::SongGenerator(Scene& scene, Scheduler& scheduler, DebugLog& log, PadBank& bank,
                             ColourSkins& skins, Random& random)
    : scheduler_(scheduler),
      log_(log),
      bank_(bank),
      skins_(skins),
      random_(random),
      songgen_(scene.require("songgen")),
      stopgen_(scene.require("stopgen")) {
  switchedOffAtMs_.fill(-1);
}

void SongGenerator::setup(std::function<void()> stopall) {
  for (Pad& p : bank_.all()) {
    p.offrepeat = 1;
    p.offtimer = &scheduler_.createTimer(offDelayMs(p.number), static_cast<int>(p.offrepeat),
                                         kAutoOffTieRank);
  }
  stopgen_.setVisible(false);
  songtimer_ = &scheduler_.createTimer(kSongRerollMs, kRerollCount);
  songtimer_->onTick("songtick", [this] { songtick(); });
  drumtimer_ = &scheduler_.createTimer(kDrumRerollMs, kRerollCount);
  drumtimer_->onTick("drumtick", [this] { drumtick(); });
  extratimer_ = &scheduler_.createTimer(kExtraRerollMs, kRerollCount);
  extratimer_->onTick("extratick", [this] { extratick(); });
  stopgen_.connect(PointerEvent::TouchBegin, "stopall", std::move(stopall));
  songgen_.connect(PointerEvent::Click, "gensong", [this] { gensong(); });
  songgen_.connect(PointerEvent::Click, "gendrums", [this] { gendrums(); });
  songgen_.connect(PointerEvent::Click, "gensongextras", [this] { gensongextras(); });
}

void SongGenerator::gensong() {
  log_.write("gen song 1 ");
  bank_.resync();
  showRunning();
  songtimer_->start();
  choose(songpads, randomnumber);
}

void SongGenerator::gendrums() {
  bank_.restarter = false;
  log_.write("gen drums 1");
  showRunning();
  drumtimer_->start();
  choose(drumpads, randomnumber5);
}

void SongGenerator::gensongextras() {
  log_.write("gen song extras 1 ");
  bank_.resync();
  showRunning();
  extratimer_->start();
  choose(extrapads, randomnumber);
}

void SongGenerator::songtick() {
  log_.write("gen songs 2");
  skins_.changecolor();
  choose(songpads, randomnumber);
}

void SongGenerator::drumtick() {
  choose(drumpads, randomnumber5);
}

void SongGenerator::extratick() {
  log_.write("gen songs extras 2");
  choose(extrapads, randomnumber);
}

void SongGenerator::genpadon(int number) {
  Pad& p = bank_.pad(number);
  bank_.switchOn(p);
  // A countdown already running keeps its due time: choosing the pad again gives no more time.
  p.offtimer->start();
  p.offtimer->attach([this, number] { autooff(number); });
}

void SongGenerator::autooff(int number) {
  if (number == 11) log_.write("gen drums 1");
  // Every action attached to the timer runs in this one firing and makes the same switch-off.
  // The first does it; the others would change nothing but set the loop the volume it already
  // has, once per choice ever made, so they leave it there.
  Pad& p = bank_.pad(number);
  int64_t& offAt = switchedOffAtMs_[static_cast<size_t>(number - 1)];
  if (offAt == scheduler_.now() && p.hup && !p.starter && p.myVolume == 0) return;
  offAt = scheduler_.now();
  bank_.switchOff(p);
}

void SongGenerator::showStart() {
  stopgen_.setVisible(false);
  songgen_.setVisible(true);
}

void SongGenerator::showRunning() {
  stopgen_.setVisible(true);
  songgen_.setVisible(false);
}

void SongGenerator::resetTimers() {
  for (Pad& p : bank_.all()) p.offtimer->reset();
  songtimer_->reset();
  drumtimer_->reset();
  extratimer_->reset();
}

void SongGenerator::stopSongTimer() {
  songtimer_->stop();
}

void SongGenerator::choose(std::span<const int> part, double& choice) {
  const int c = random_.choice(static_cast<int>(part.size()));
  choice = c;
  log_.write(std::to_string(c));
  genpadon(part[static_cast<size_t>(c - 1)]);
}

}  // namespace pads
