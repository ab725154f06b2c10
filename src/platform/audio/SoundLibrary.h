#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/audio/Sound.h"

namespace pads {

// The sounds the program plays, by name, decoded before the audio device starts (on a desktop
// from files, see soundfile/SoundFolder.h; in a browser by the browser).
// Fill once, then read only; the sounds' addresses stay fixed for the library's life.
class SoundLibrary {
 public:
  void add(Sound sound);
  // The sound called `name`; throws std::out_of_range when there is none.
  const Sound& get(std::string_view name) const;

 private:
  std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace pads
