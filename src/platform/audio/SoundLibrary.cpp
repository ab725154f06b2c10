#include "platform/audio/SoundLibrary.h"

#include <stdexcept>

namespace pads {

void SoundLibrary::add(Sound sound) {
  std::string name = sound.name;
  sounds_.insert_or_assign(std::move(name), std::move(sound));
}

const Sound& SoundLibrary::get(std::string_view name) const {
  const auto found = sounds_.find(name);
  if (found == sounds_.end()) throw std::out_of_range("no sound called " + std::string(name));
  return found->second;
}

}  // namespace pads
