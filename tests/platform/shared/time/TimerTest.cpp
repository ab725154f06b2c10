#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/shared/time/Scheduler.h"

namespace pads {
namespace {

// A script of timer operations on one timer (delay 100 ms, 3 repeats) with two tick actions
// attached as "a" then "b" ("a" attached twice): "start", "stop", "reset", "+N" (advance
// N ms), "more" (one more unnamed action "m", however often) and "grow" (an action "c" that,
// while it runs, attaches "d" and enough silent ones to move a growing list, and then logs).
// The log records each action's run as its name and the tick count it saw.
struct TimerCase {
  const char* name;
  const char* script;
  int count;
  bool running;
  const char* log;
};

class TimerSemantics : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerSemantics, FollowsTheScript) {
  const TimerCase& c = GetParam();
  Scheduler scheduler;
  Timer& timer = scheduler.createTimer(100, 3);
  std::string log;
  auto record = [&](const char* what) {
    log += std::string(what) + std::to_string(timer.currentCount()) + " ";
  };
  timer.onTick("a", [&] { record("a"); });
  timer.onTick("b", [&] { record("b"); });
  timer.onTick("a", [&] { record("again"); });

  std::istringstream script(c.script);
  for (std::string op; script >> op;) {
    if (op == "start")
      timer.start();
    else if (op == "stop")
      timer.stop();
    else if (op == "reset")
      timer.reset();
    else if (op == "more")
      timer.attach([&] { record("m"); });
    else if (op == "grow")
      timer.onTick("c", [&, grown = false]() mutable {
        if (!grown) {
          timer.onTick("d", [&] { record("d"); });
          for (int k = 0; k < 64; ++k) timer.onTick("f" + std::to_string(k), [] {});
          grown = true;
        }
        record("c");
      });
    else
      scheduler.advanceTo(scheduler.now() + std::stoi(op));
  }
  EXPECT_EQ(timer.currentCount(), c.count);
  EXPECT_EQ(timer.running(), c.running);
  EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerSemantics,
    testing::Values(
        TimerCase{"NotStartedNeverTicks", "+1000", 0, false, ""},
        TimerCase{"FirstTickAfterTheDelay", "start +99", 0, true, ""},
        TimerCase{"ActionsInAttachOrderOncePerTick", "start +100", 1, true, "a1 b1 "},
        TimerCase{"StopsItselfAfterTheLastRepeat", "start +1000", 3, false, "a1 b1 a2 b2 a3 b3 "},
        TimerCase{"StartWhileRunningKeepsThePhase", "start +50 start +50", 1, true, "a1 b1 "},
        TimerCase{"StopKeepsTheCount", "start +150 stop +500", 1, false, "a1 b1 "},
        TimerCase{"StartAfterStopGoesOnFromTheCount", "start +150 stop start +200", 3, false,
                  "a1 b1 a2 b2 a3 b3 "},
        TimerCase{"ResetStopsAndZeroes", "start +250 reset +500", 0, false, "a1 b1 a2 b2 "},
        TimerCase{"StartAfterRunningOutStartsOver", "start +300 start +100", 1, true,
                  "a1 b1 a2 b2 a3 b3 a1 b1 "},
        TimerCase{"SmallStepsTickOnTime", "start +50 +50 +50 +50 +50 +50", 3, false,
                  "a1 b1 a2 b2 a3 b3 "},
        TimerCase{"UnnamedActionsAddOneEach", "more more start +100", 1, true, "a1 b1 m1 m1 "},
        TimerCase{"ActionAttachingOthersWhileItRuns", "grow start +200", 2, true,
                  "a1 b1 c1 a2 b2 c2 d2 "}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(Scheduler, RunsTicksAndDeferredCallsInDueOrderEachAtItsMoment) {
  Scheduler scheduler;
  Timer& fast = scheduler.createTimer(30, 0);
  Timer& slow = scheduler.createTimer(100, 1);
  std::vector<std::string> log;
  auto note = [&](const std::string& what) {
    log.push_back(what + "@" + std::to_string(scheduler.now()));
  };
  fast.onTick("fast", [&] { note("fast"); });
  slow.onTick("slow", [&] { note("slow"); });
  fast.start();
  slow.start();
  // Due together with fast's second tick, which was scheduled later (at its first tick).
  scheduler.defer(60, [&] { note("deferred"); });
  scheduler.advanceTo(100);
  EXPECT_EQ(log,
            (std::vector<std::string>{"fast@30", "deferred@60", "fast@60", "fast@90", "slow@100"}));
  EXPECT_EQ(scheduler.now(), 100);
  EXPECT_EQ(scheduler.nextDue(), 120);
}

TEST(Scheduler, ALowerTieRankRunsFirstAtTheSameMoment) {
  Scheduler scheduler;
  Timer& early = scheduler.createTimer(50, 2);
  Timer& late = scheduler.createTimer(100, 1, -1);
  std::vector<std::string> log;
  early.onTick("early", [&] { log.push_back("early@" + std::to_string(scheduler.now())); });
  late.onTick("late", [&] { log.push_back("late@" + std::to_string(scheduler.now())); });
  early.start();
  scheduler.defer(100, [&] { log.push_back("deferred@100"); });
  late.start();  // scheduled last, yet first among those due at 100
  scheduler.advanceTo(100);
  EXPECT_EQ(log, (std::vector<std::string>{"early@50", "late@100", "deferred@100", "early@100"}));
}

TEST(Scheduler, ActionsMayRestartTheirTimerAndDeferFurtherCalls) {
  Scheduler scheduler;
  Timer& once = scheduler.createTimer(10, 1);
  int fired = 0;
  once.onTick("again", [&] {
    if (++fired < 3) once.start();  // a one-shot timer fired again from its own tick
  });
  std::vector<int64_t> chain;
  std::function<void()> step = [&] {
    chain.push_back(scheduler.now());
    if (chain.size() < 3) scheduler.defer(5, step);
  };
  once.start();
  scheduler.defer(0, step);
  scheduler.advanceTo(1000);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(chain, (std::vector<int64_t>{0, 5, 10}));
  EXPECT_FALSE(scheduler.nextDue().has_value());
}

}  // namespace
}  // namespace pads
