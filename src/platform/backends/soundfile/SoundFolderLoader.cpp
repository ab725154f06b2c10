/*
 * Workers claim indexes from a shared counter under the mutex, decode outside it, and queue each
 * result for take to collect. Errors travel in the same queue as samples.
 */
#include "platform/backends/soundfile/SoundFolderLoader.h"

#include <algorithm>

#include "platform/backends/soundfile/SoundFolder.h"
#include "platform/backends/soundfile/SoundLoader.h"

namespace pads {

SoundFolderLoader::SoundFolderLoader(std::filesystem::path folder,
                                     std::vector<std::pair<SoundId, std::string>> sounds,
                                     int threads, std::function<void()> ready)
    : folder_(std::move(folder)), sounds_(std::move(sounds)), ready_(std::move(ready)) {
  // Two sounds with four threads asked for start two workers; no sounds start none.
  const size_t count = std::min(sounds_.size(), static_cast<size_t>(std::max(1, threads)));
  workers_.reserve(count);
  for (size_t k = 0; k < count; ++k) workers_.emplace_back([this] { work(); });
}

SoundFolderLoader::~SoundFolderLoader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Joined with the mutex released, since a worker needs it to queue its result and to see
  // stopping_.
  for (std::thread& worker : workers_) worker.join();
}

int SoundFolderLoader::threadsHere() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when unknown, which still gives 1; 8 cores give 4.
  return std::clamp(cores - 2, 1, 4);
}

std::vector<SoundFolderLoader::Done> SoundFolderLoader::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

void SoundFolderLoader::work() {
  for (;;) {
    size_t k = 0;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || next_ == sounds_.size()) return;
      k = next_++;
    }
    const auto& [id, name] = sounds_[k];
    Done done{id, {}, nullptr};
    try {
      done.samples = loadSound(findSoundFile(folder_, name), name).samples;
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept for the app
      // thread.
      done.error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      done_.push_back(std::move(done));
    }
    ready_();
  }
}

}  // namespace pads
