#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shared/audio/Sound.h"

namespace pads {

// Decodes the sounds of a folder on worker threads while the program runs, and hands each one
// over as it is done, so that the window can be up before any sound is decoded. Each sound is
// the first of name.wav, name.flac and name.ogg in the folder (findSoundFile), decoded by
// loadSound; the workers take them in the order given, so the first ones listed are the first
// ready. Nothing here touches the audio thread: the app thread takes what is done and gives it
// to the sound library.
class SoundFolderLoader {
 public:
  // One sound done: its samples, or why its file cannot be used (an AssetError naming it).
  struct Done {
    SoundId id = 0;
    std::vector<float> samples;
    std::exception_ptr error;
  };

  // Starts `threads` workers (at least one) on `sounds` (ids and names, in the order to load
  // them). `ready` runs on a worker after each sound is done, to wake the app thread; it must
  // be safe to call from any thread until this loader is destroyed.
  SoundFolderLoader(std::filesystem::path folder, std::vector<std::pair<SoundId, std::string>> sounds,
                    int threads, std::function<void()> ready);
  // Takes no more sounds and waits for those under way (a file or two's decoding).
  ~SoundFolderLoader();
  SoundFolderLoader(const SoundFolderLoader&) = delete;
  SoundFolderLoader& operator=(const SoundFolderLoader&) = delete;

  // The workers to use on this machine: its cores, but for the app and audio threads' share,
  // within 1 to 4.
  static int threadsHere();

  // App thread (any one thread): the sounds done since the last call, in the order they were
  // done. Takes a lock the workers hold only to hand a sound over.
  std::vector<Done> take();

 private:
  void work();

  const std::filesystem::path folder_;
  const std::vector<std::pair<SoundId, std::string>> sounds_;
  const std::function<void()> ready_;
  std::mutex mutex_;
  size_t next_ = 0;       // the next sound a worker takes (under mutex_)
  bool stopping_ = false;  // under mutex_
  std::vector<Done> done_;  // under mutex_
  std::vector<std::thread> workers_;
};

}  // namespace pads
