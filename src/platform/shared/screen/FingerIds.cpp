/*
 * Gives each held finger, keyed by its touch and finger pair, a small number that stays its own
 * from press to release.
 */
#include "platform/shared/screen/FingerIds.h"

#include <algorithm>

namespace pads {

int FingerIds::press(int64_t touch, int64_t finger) {
  // A repeated press keeps its id and adds no second entry.
  if (auto id = find(touch, finger)) return *id;
  // Lowest free id: with 0 and 2 held, the next is 1.
  int id = 0;
  while (std::any_of(down_.begin(), down_.end(), [&](const Down& d) { return d.id == id; })) ++id;
  down_.push_back({touch, finger, id});
  return id;
}

std::optional<int> FingerIds::find(int64_t touch, int64_t finger) const {
  for (const Down& d : down_)
    if (d.touch == touch && d.finger == finger) return d.id;
  return std::nullopt;
}

std::optional<int> FingerIds::release(int64_t touch, int64_t finger) {
  // Read before the erase, which drops the entry holding it.
  const std::optional<int> id = find(touch, finger);
  std::erase_if(down_, [&](const Down& d) { return d.touch == touch && d.finger == finger; });
  return id;
}

std::optional<FingerIds::Down> FingerIds::findIf(
    const std::function<bool(int64_t touch, int64_t finger)>& which) const {
  for (const Down& d : down_)
    if (which(d.touch, d.finger)) return d;
  return std::nullopt;
}

}  // namespace pads
