#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pads {

// Gives each touch finger that is down a small id (0, 1, 2...) for the scene, from the
// system's large touch and finger ids. A finger lifted frees its id for the next one.
// App thread; allocates only when more fingers are down than ever before.
class FingerIds {
 public:
  // The id of a finger going down: the lowest free one (its own if it is already down).
  int press(int64_t touch, int64_t finger);
  // The id of a finger that is down.
  std::optional<int> find(int64_t touch, int64_t finger) const;
  // The id of a finger going up, which is then free.
  std::optional<int> release(int64_t touch, int64_t finger);

  struct Down {
    int64_t touch, finger;
    int id;
  };
  // The first finger down for which `which` holds, if any.
  std::optional<Down> findIf(const std::function<bool(int64_t touch, int64_t finger)>& which) const;
  bool empty() const { return down_.empty(); }

 private:
  std::vector<Down> down_;
};

}  // namespace pads
