#pragma once

#include <cstdio>

#include "platform/DebugLog.h"

namespace pads {

// Debug lines go to standard output, flushed at once so a pipe sees each line as it happens.
// App thread.
class StdoutDebugLog : public DebugLog {
 public:
  void write(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

}  // namespace pads
