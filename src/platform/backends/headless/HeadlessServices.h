#pragma once

#include <string>
#include <vector>

#include "platform/ports/DebugLog.h"
#include "platform/shared/steps/LifeState.h"

namespace pads {

// Keeps every line for the test to read.
class MemoryDebugLog : public DebugLog {
 public:
  void write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Records what the program asked of the system. There is no keyboard to show: the focus
// (LifeState) is all there is.
class HeadlessSystemServices : public LifeState {
 public:
  struct Opened {
    std::string address;
    bool newWindow;
  };

  void openAddress(std::string_view address, bool newWindow) override {
    opened.push_back({std::string(address), newWindow});
  }
  void keepAwake() override { keptAwake = true; }
  Shared shareLink(std::string_view link) override {
    shared.emplace_back(link);
    return shareResult;
  }

  std::vector<Opened> opened;
  bool keptAwake = false;
  // Links handed on, and how the system hands on the next one.
  std::vector<std::string> shared;
  Shared shareResult = Shared::Copied;

 private:
  void showSoftKeyboard(Element&) override {}
  void hideSoftKeyboard() override {}
};

}  // namespace pads
