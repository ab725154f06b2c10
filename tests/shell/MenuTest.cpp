/*
 * Tests the menu, the link buttons, the share box and the soft keyboard buttons through the whole
 * app, using simulated taps and keys. Outcomes are read from element visibility and from the
 * platform's system object, which records opened addresses, the exit code and the focused field.
 * Most steps build on the state left by the one before, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/AppHarness.h"

namespace pads {
namespace {

using testing_support::AppHarness;

constexpr const char* kEntries[] = {"options_mc", "facebook_mc", "play_mc", "moreapps_mc"};

// The menu's own flag and the visibility of all four entries must agree, so a half-open menu
// fails.
void expectMenu(AppHarness& h, bool open) {
  EXPECT_EQ(h.app.menu().open(), open);
  for (const char* entry : kEntries) EXPECT_EQ(h.element(entry).visible(), open) << entry;
}

void keyUp(AppHarness& h, int keyCode) {
  // Sends character code 0, which shows that the menu keys are recognised by key code alone.
  h.platform.keyUp(KeyEvent{keyCode, 0});
}

TEST(Menu, ClosedAtStartAndToggledByTheButtonAndBothMenuKeysOnRelease) {
  AppHarness h;
  expectMenu(h, false);
  h.platform.tap("showmenu");
  expectMenu(h, true);
  keyUp(h, 95);
  expectMenu(h, false);
  keyUp(h, Menu::kDeviceMenuKeyCode);
  expectMenu(h, true);
  h.platform.tap("showmenu");
  expectMenu(h, false);

  h.platform.keyDown(KeyEvent{95, '_'});
  expectMenu(h, false);  // the key acts on release
  // Includes 94 and 96, the direct neighbours of the menu key 95, and the letter key 65.
  for (const int other : {94, 96, 65, 13, 27}) keyUp(h, other);
  expectMenu(h, false);
  // A finger that is not the pointer raises no click.
  const Rect r = h.element("showmenu").screenRect();
  // Finger 1 goes down first, on an empty spot, and becomes the pointer. Finger 2 then presses and
  // releases on the button while finger 1 is still down, so no click may come of it.
  h.platform.pointerDown(1, h.emptySpot().first, h.emptySpot().second);
  h.platform.pointerDown(2, r.x + 1, r.y + 1);
  h.platform.pointerUp(2, r.x + 1, r.y + 1);
  expectMenu(h, false);
}

TEST(Menu, EntriesAnswerOnlyWhileTheMenuIsOpen) {
  AppHarness h;
  h.platform.tap("showmenu");
  keyUp(h, 95);  // opened with one, closed with the other
  // The click is raised on the elements directly because a tap could not hit hidden ones. The
  // entries must ignore it by themselves.
  for (const char* entry : kEntries) h.element(entry).raise(PointerEvent::Click);
  EXPECT_TRUE(h.platform.system().opened.empty());
  EXPECT_FALSE(h.platform.system().exitCode());

  h.platform.tap("showmenu");
  h.platform.tap("play_mc");
  EXPECT_EQ(h.platform.system().opened.size(), 1u);
  h.platform.tap("options_mc");
  EXPECT_EQ(h.platform.system().exitCode(), 0) << "the menu's exit entry ends the app";
}

TEST(Menu, TheExitButtonEndsTheAppWithCode0) {
  AppHarness h;
  h.platform.tap("exiter");
  EXPECT_EQ(h.platform.system().exitCode(), 0);
}

// Every link: the element clicked (after whatever makes it clickable), the address opened,
// and whether a new window was asked for.
struct LinkCase {
  const char* element;
  std::function<void(AppHarness&)> prepare;
  // Takes a pointer to an Addresses method, called later on the expected set of addresses.
  std::function<std::string(const Addresses&)> address;
  bool newWindow;
};

TEST(Links, EachButtonOpensItsAddress) {
  const auto openMenu = [](AppHarness& h) { h.platform.tap("showmenu"); };
  const auto openShare = [](AppHarness& h) { h.platform.tap("sharey"); };
  const auto showPromoPanel = [](AppHarness& h) { h.element("promopanel").setVisible(true); };
  const auto nothing = [](AppHarness&) {};
  const LinkCase cases[] = {
      {"play_mc", openMenu, &Addresses::ratePage, false},
      {"facebook_mc", openMenu, &Addresses::facebookPage, false},
      {"moreapps_mc", openMenu, &Addresses::moreAppsPage, false},
      {"promoter2", nothing, &Addresses::promo2, true},
      {"promoter", showPromoPanel, &Addresses::promo, true},
      {"facebookshare", openShare, &Addresses::facebookShare, true},
      {"twittershare", openShare, &Addresses::twitterShare, true},
      {"googleshare", openShare, &Addresses::googleShare, true},
  };
  // Built from the same build settings as the app's links, so the table checks which address
  // belongs to which button; the text of the addresses is tested elsewhere.
  const Addresses addresses(LinkSettings::fromBuild());
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.element);
    // A new app for each case, so exactly one opened address is expected and no panel is left open
    // from the case before.
    AppHarness h;
    c.prepare(h);
    h.platform.tap(c.element);
    // An assertion that ends the test, because the next lines read the first entry and there may
    // be none.
    ASSERT_EQ(h.platform.system().opened.size(), 1u);
    EXPECT_EQ(h.platform.system().opened[0].address, c.address(addresses));
    EXPECT_EQ(h.platform.system().opened[0].newWindow, c.newWindow);
  }
}

TEST(SharePanel, TheBoxOpensAndClosesWithShareAndClosesWithItsCloseButton) {
  AppHarness h;
  SharePanel& panel = h.app.sharePanel();
  auto expectBox = [&](bool open) {
    // The flag is inverted: true means the box is closed.
    EXPECT_EQ(panel.bool1, !open);
    EXPECT_EQ(h.element("sharebox").visible(), open);
    EXPECT_EQ(h.element("closeme").visible(), open);
  };
  expectBox(false);
  h.platform.tap("sharey");
  expectBox(true);
  h.platform.tap("sharey");
  expectBox(false);
  h.platform.tap("sharey");
  // After closing with the close button, a single tap on share must open the box again. If the
  // button hid the box without updating the flag, that tap would be taken as a close.
  h.platform.tap("closeme");
  expectBox(false);
  h.platform.tap("sharey");
  expectBox(true);
  EXPECT_TRUE(h.platform.system().opened.empty());
}

TEST(SoftKeyboard, ButtonsRaiseAndDismissTheKeyboardAndTheFieldStaysEmpty) {
  AppHarness h;
  Element& tf = h.element("tf");
  EXPECT_EQ(tf.kind(), ElementKind::Input);
  EXPECT_FALSE(tf.visible());
  // The field has no size and lies above the top edge, so it can hold the focus for the keyboard
  // without being seen.
  EXPECT_EQ(tf.screenRect().x, 50);
  EXPECT_EQ(tf.screenRect().y, -150);
  EXPECT_EQ(tf.width(), 0);
  EXPECT_EQ(tf.height(), 0);
  EXPECT_TRUE(h.element("show").visible());
  EXPECT_FALSE(h.element("hide").visible());
  EXPECT_TRUE(h.platform.system().keptAwake);

  h.platform.tap("show");
  EXPECT_EQ(h.platform.system().focusedField(), &tf);
  EXPECT_FALSE(h.element("show").visible());
  EXPECT_TRUE(h.element("hide").visible());
  // What is typed arrives twice: as key events, which play and open the menu, and as text in
  // the field, which the field drops.
  h.platform.keyDown(KeyEvent{65, 'a'});
  h.platform.keyUp(KeyEvent{65, 'a'});
  // Text and keys are separate paths in the simulated platform, so both are sent for each
  // character, as a real soft keyboard would.
  tf.typeText("a");
  h.platform.keyDown(KeyEvent{95, '_'});
  h.platform.keyUp(KeyEvent{95, '_'});
  tf.typeText("_");
  // Empty after both characters, so nothing builds up in the field while the keys are played.
  EXPECT_EQ(tf.text(), "");
  EXPECT_EQ(h.pad(1).myVolume, 1) << "the key played its pad";
  EXPECT_TRUE(h.app.menu().open());

  h.platform.tap("hide");
  // Hiding the keyboard means giving up the focus, and the two buttons swap back.
  EXPECT_EQ(h.platform.system().focusedField(), nullptr);
  EXPECT_TRUE(h.element("show").visible());
  EXPECT_FALSE(h.element("hide").visible());
}

}  // namespace
}  // namespace pads
