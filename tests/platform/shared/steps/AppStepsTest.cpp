/*
 * Checks the order in which AppSteps does its work for an input event, a look at the timers and a
 * frame. The tests queue named handlers on the scheduler and the scene, move the headless clock by
 * hand and take a step. The log then tells what ran and when, and the newest mixer state tells
 * what was committed. Timers run from the scheduler, which moves on only when a step catches it up
 * with the clock.
 */
#include "platform/shared/steps/AppSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared/audio/MixState.h"
#include "platform/shared/audio/TestSounds.h"
#include "platform/backends/headless/HeadlessClock.h"

namespace pads {
namespace {

class NoSystem : public LifeState {
 public:
  void openAddress(std::string_view, bool) override {}
  void keepAwake() override {}
  Shared shareLink(std::string_view) override { return Shared::Failed; }

 private:
  void showSoftKeyboard(Element&) override {}
  void hideSoftKeyboard() override {}
};

// One playback whose volume the handlers set, and a log of what ran when.
class Steps : public testing::Test {
 protected:
  Steps() {
    playback = mixer.start(mixer.sounds().add(sound), 0, 1);
    mixer.commit();
    // Takes the state that holds the start itself, so that committedVolume() gives -1 until a step
    // commits something.
    test::takeNewest(mixer);
  }

  // The volume in the newest state committed since the last call; -1 when none was.
  float committedVolume() {
    const std::optional<MixState> state = test::takeNewest(mixer);
    return state ? state->voices[playback.slot].volume : -1;
  }

  // Runs `action` at `ms` from now, logging its name and moment.
  void at(
      int64_t ms, const std::string& name, std::function<void()> action = [] {}) {
    scheduler.defer(ms, [this, name, action] {
      // Logged before the action runs, so a handler that ends the program still leaves its entry.
      log.push_back(name + " at " + std::to_string(scheduler.now()));
      action();
    });
  }

  Scene scene{100, 100};
  Scheduler scheduler;
  Mixer mixer;
  HeadlessClock clock;
  NoSystem life;
  // Built from the five members above, which C++ initialises in order of declaration, so it has to
  // stay below them.
  AppSteps steps{scene, scheduler, mixer, clock, life};
  Sound sound{"s", std::vector<float>(2 * 480, 0.5f)};
  Playback playback;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Steps, AnEventRunsTheTimersDueFirstAndCommitsWhatItChangedAfter) {
  at(10, "timer", [&] { mixer.setVolume(playback, 0.5); });
  clock.advance(20);
  EXPECT_TRUE(steps.event([&] {
    log.push_back("event at " + std::to_string(scheduler.now()));
    // Reading also takes the state, so the 0.25 found after the step can only come from a second
    // commit.
    EXPECT_EQ(committedVolume(), 0.5f) << "the timer's change is committed before the event";
    mixer.setVolume(playback, 0.25);
  }));
  EXPECT_EQ(log, (Log{"timer at 10", "event at 20"}));
  EXPECT_EQ(committedVolume(), 0.25f);
}

TEST_F(Steps, ALookAtTheTimersRunsAllThatIsDueInOrderThenCommitsOnce) {
  at(30, "third");
  at(10, "first", [&] { mixer.setVolume(playback, 0.5); });
  at(20, "second", [&] {
    EXPECT_EQ(committedVolume(), -1) << "no commit between two ticks of one look";
    mixer.setVolume(playback, 0.25);
  });
  // At 25 the timers due at 10 and 20 have come up and the one at 30 has not. Each handler still
  // sees its own due moment as now().
  clock.advance(25);
  steps.runDueTimers();
  EXPECT_EQ(log, (Log{"first at 10", "second at 20"}));
  EXPECT_EQ(committedVolume(), 0.25f);
  EXPECT_EQ(scheduler.now(), 25) << "later handlers count from the present";
}

TEST_F(Steps, AFrameRunsTheTimersDueThenTheFrameHandlersThenCommits) {
  at(5, "timer");
  scene.connectFrame("frame", [&] {
    log.push_back("frame");
    mixer.setVolume(playback, 0.75);
  });
  clock.advance(5);
  EXPECT_TRUE(steps.frame());
  EXPECT_EQ(log, (Log{"timer at 5", "frame"}));
  EXPECT_EQ(committedVolume(), 0.75f);
}

TEST_F(Steps, NothingRunsOnceTheProgramIsEnding) {
  // All three timers' worth of time passes at once, yet the exit at 10 stops the same look before
  // it reaches the timer due at 20.
  at(10, "exit", [&] { life.exit(0); });
  at(20, "late timer");
  scene.connectFrame("frame", [&] { log.push_back("frame"); });
  clock.advance(30);
  EXPECT_FALSE(steps.event([&] { log.push_back("event"); }));
  EXPECT_FALSE(steps.frame());
  steps.runDueTimers();
  EXPECT_EQ(log, (Log{"exit at 10"}));
  EXPECT_EQ(scheduler.nextDue(), 20) << "still pending";
}

TEST_F(Steps, AFrameWhoseHandlerEndsTheProgramHasNothingToDraw) {
  scene.connectFrame("frame", [&] { life.exit(0); });
  EXPECT_FALSE(steps.frame());
}

}  // namespace
}  // namespace pads
