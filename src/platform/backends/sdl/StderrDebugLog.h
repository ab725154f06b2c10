#pragma once

#include <cstdio>

#include "platform/ports/DebugLog.h"

namespace pads {

// Debug lines go to standard error, one line each, flushed at once so a pipe sees each line as
// it happens. App thread.
class StderrDebugLog : public DebugLog {
 public:
  void write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
};

}  // namespace pads
