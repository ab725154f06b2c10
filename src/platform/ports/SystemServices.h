#pragma once

#include <functional>
#include <string_view>

namespace pads {

class Element;

// What the program asks of the operating system beyond window, input and sound.
// App thread only; no call waits for the user or the network (a desktop's first store link may
// take a few milliseconds to learn whether a store app is installed).
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // Opens an address in the system (store app or browser). The address is built by the program
  // from build-time settings and handed over directly, never through a shell; where no store app
  // takes a store-app ("market://") address, the store's web page for it opens instead.
  virtual void openAddress(std::string_view address, bool newWindow) = 0;
  // Keeps the device awake, without sleep or dimming, while the program runs.
  virtual void keepAwake() = 0;
  // Raises the soft keyboard for a text field, which takes the keyboard focus.
  virtual void raiseSoftKeyboard(Element& field) = 0;
  // Takes the keyboard focus from every element, which dismisses the soft keyboard.
  virtual void clearFocus() = 0;
  // Calls `action` whenever the program is sent to the background. Replaces an earlier action.
  virtual void onBackground(std::function<void()> action) = 0;
  // Ends the program with `code` once the current handler has returned.
  virtual void exit(int code) = 0;

  // How a link was handed on.
  enum class Shared { Sheet, Copied, Failed };
  // Hands `link` to the user to pass on: the system's share sheet where there is one (it then
  // takes over), else the clipboard. Copied tells the program to say so on screen.
  virtual Shared shareLink(std::string_view link) = 0;
  // Calls `action` with text the user brought to the program that may hold a jam link: text
  // pasted into the window (`pasted` true), or the address the page was opened at (false, once,
  // as the program starts). The action returns whether the text held one. Replaces an earlier
  // action.
  virtual void onLinkText(std::function<bool(std::string_view text, bool pasted)> action) = 0;
};

}  // namespace pads
