/*
 * Checks the state LifeState keeps between calls: whether the program is in the background, its
 * exit code and the focused field. A recording subclass stands in for the backend and notes each
 * request to show or hide the soft keyboard.
 */
#include "platform/shared/steps/LifeState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared/scene/Scene.h"

namespace pads {
namespace {

// Says what the backend was asked to show.
class RecordingLife : public LifeState {
 public:
  void openAddress(std::string_view, bool) override {}
  void keepAwake() override {}
  Shared shareLink(std::string_view) override { return Shared::Failed; }
  std::vector<std::string> shown;

 private:
  void showSoftKeyboard(Element& field) override {
    shown.push_back("keyboard for " + field.name());
  }
  void hideSoftKeyboard() override { shown.push_back("no keyboard"); }
};

TEST(LifeState, TheBackgroundActionRunsOncePerVisit) {
  RecordingLife life;
  int runs = 0;
  // This visit is not made up for later: setting the action afterwards leaves the count at 0.
  life.setInBackground(true);  // before there is an action
  life.setInBackground(false);
  life.onBackground([&] { ++runs; });
  life.setInBackground(false);
  EXPECT_EQ(runs, 0) << "coming back is no visit";
  life.setInBackground(true);
  // Only the change from foreground to background counts, so a repeated report runs nothing.
  life.setInBackground(true);
  EXPECT_EQ(runs, 1) << "still the same visit";
  life.setInBackground(false);
  life.setInBackground(true);
  EXPECT_EQ(runs, 2);

  int replacement = 0;
  // A new action takes the place of the old one, so runs stays at 2 on the next visit.
  life.onBackground([&] { ++replacement; });
  life.setInBackground(false);
  life.setInBackground(true);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(replacement, 1);
}

TEST(LifeState, TheFirstExitCodeStays) {
  RecordingLife life;
  EXPECT_FALSE(life.ending());
  life.exit(3);
  life.exit(0);
  EXPECT_TRUE(life.ending());
  EXPECT_EQ(life.exitCode(), 3);
}

TEST(LifeState, TypedTextGoesToTheFocusedFieldOnly) {
  Scene scene(100, 100);
  Element& first = scene.add("first", ElementKind::Input);
  Element& second = scene.add("second", ElementKind::Input);
  RecordingLife life;

  // No field has the focus yet, so this text is dropped and not kept for the first field.
  life.textTyped("lost");
  life.raiseSoftKeyboard(first);
  life.textTyped("a");
  // The focus goes straight from one field to the other, with no request to hide the keyboard in
  // between.
  life.raiseSoftKeyboard(second);
  life.textTyped("b");
  EXPECT_EQ(life.focusedField(), &second);
  life.clearFocus();
  life.textTyped("c");

  EXPECT_EQ(first.text(), "a");
  EXPECT_EQ(second.text(), "b");
  EXPECT_EQ(life.focusedField(), nullptr);
  EXPECT_EQ(life.shown,
            (std::vector<std::string>{"keyboard for first", "keyboard for second", "no keyboard"}));
}

}  // namespace
}  // namespace pads
