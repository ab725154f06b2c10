#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/SystemServices.h"

namespace pads {

// Keeps every line for the test to read.
class MemoryDebugLog : public DebugLog {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Records what the program asked of the system.
class HeadlessSystemServices : public SystemServices {
 public:
  struct Opened {
    std::string address;
    bool newWindow;
  };

  void openAddress(std::string_view address, bool newWindow) override {
    opened.push_back({std::string(address), newWindow});
  }
  void keepAwake() override { keptAwake = true; }
  void raiseSoftKeyboard(Element& field) override { keyboardFor = &field; }
  void clearFocus() override { keyboardFor = nullptr; }
  void onBackground(std::function<void()> action) override { background = std::move(action); }
  void exit(int code) override { exitCode = code; }

  // Sends the program to the background, as the system would.
  void goToBackground() {
    if (background) background();
  }

  std::vector<Opened> opened;
  bool keptAwake = false;
  Element* keyboardFor = nullptr;
  std::function<void()> background;
  std::optional<int> exitCode;
};

}  // namespace pads
