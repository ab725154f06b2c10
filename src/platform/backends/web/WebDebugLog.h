#pragma once

#include <emscripten/console.h>

#include <string>

#include "platform/ports/DebugLog.h"

namespace pads {

// Debug lines go to the browser's console, one console line each. Main thread.
class WebDebugLog : public DebugLog {
 public:
  void write(std::string_view line) override {
    line_.assign(line);
    emscripten_console_log(line_.c_str());
  }

 private:
  std::string line_;  // the line with its terminating zero
};

}  // namespace pads
