#pragma once

#include <string_view>

namespace pads {

// Plain text lines for the developer's eyes (the song generator writes its choices here).
// App thread only.
class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void write(std::string_view line) = 0;
};

}  // namespace pads
