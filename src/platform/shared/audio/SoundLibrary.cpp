/*
 * Keeps a fixed table that fills from the front and never shrinks, so an id is simply an index
 * into it. Adding a name fills the next entry and then raises the count. An arrival, accepted once
 * per entry, records the length and, for samples in this memory, publishes a view of them through
 * an atomic pointer. A non-zero length marks a sound as arrived for the app thread; the audio side
 * goes by the count and the pointer.
 */
#include "platform/shared/audio/SoundLibrary.h"

#include <cstdlib>
#include <stdexcept>

namespace pads {

namespace {

// The audio worklet's module is built without exceptions; there a misuse ends the module.
template <typename Error>
[[noreturn]] void fail(const std::string& what) {
#if defined(__cpp_exceptions)
  throw Error(what);
#else
  (void)what;
  std::abort();
#endif
}

}  // namespace

struct SoundLibrary::Entry {
  // App thread.
  std::string name;
  std::vector<float> samples;
  int64_t frames = 0;
  // What the audio side reads, published once.
  SoundSamples view;
  std::atomic<const SoundSamples*> published{nullptr};
};

SoundLibrary::SoundLibrary() : entries_(std::make_unique<Entry[]>(kCapacity)) {}

SoundLibrary::~SoundLibrary() = default;

// The entries stay where they are in memory, so views already published remain valid.
SoundLibrary::SoundLibrary(SoundLibrary&& other) noexcept
    : entries_(std::move(other.entries_)), size_(other.size_.exchange(0)) {}

SoundId SoundLibrary::add(std::string_view name) {
  const size_t count = size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].name == name) return static_cast<SoundId>(i);
  }
  if (count == kCapacity) fail<std::length_error>("more than 64 sounds");
  entries_[count].name = name;
  // Stored after the name, so that a thread which sees the new count also sees the entry filled
  // in.
  size_.store(count + 1, std::memory_order_release);
  return static_cast<SoundId>(count);
}

SoundId SoundLibrary::add(Sound sound) {
  const SoundId sid = add(std::string_view(sound.name));
  // For a name that has already arrived this does nothing: the older samples stay and the caller
  // still gets their id.
  arrive(sid, std::move(sound.samples));
  return sid;
}

SoundId SoundLibrary::id(std::string_view name) const {
  const size_t count = size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].name == name) return static_cast<SoundId>(i);
  }
  fail<std::out_of_range>("no sound called " + std::string(name));
}

const std::string& SoundLibrary::name(SoundId id) const {
  return entries_[id].name;
}

bool SoundLibrary::arrive(SoundId id, std::vector<float> samples) {
  // Refused before the move below, since replacing e.samples would free memory the audio side may
  // be reading. An incomplete last frame is not counted: 5 floats give 2 frames.
  if (id >= size() || entries_[id].frames != 0 || samples.size() < kChannels) return false;
  Entry& e = entries_[id];
  e.samples = std::move(samples);
  return arriveHeld(id, e.samples.data(), static_cast<int64_t>(e.samples.size() / kChannels));
}

bool SoundLibrary::arriveHeld(SoundId id, const float* samples, int64_t frames) {
  if (id >= size() || entries_[id].frames != 0 || samples == nullptr || frames <= 0) return false;
  Entry& e = entries_[id];
  e.frames = frames;
  e.view = SoundSamples{samples, frames};
  // Must come last: the release store makes the finished view visible to the acquire load in
  // samples().
  e.published.store(&e.view, std::memory_order_release);
  return true;
}

bool SoundLibrary::arriveElsewhere(SoundId id, int64_t frames) {
  if (id >= size() || entries_[id].frames != 0 || frames <= 0) return false;
  entries_[id].frames = frames;
  // Nothing is published, so ready() turns true here while samples() still returns none.
  return true;
}

bool SoundLibrary::ready(SoundId id) const {
  return frames(id) > 0;
}

int64_t SoundLibrary::frames(SoundId id) const {
  return id < size() ? entries_[id].frames : 0;
}

SoundSamples SoundLibrary::samples(SoundId id) const noexcept {
  if (id >= size()) return {};
  const SoundSamples* view = entries_[id].published.load(std::memory_order_acquire);
  return view ? *view : SoundSamples{};
}

}  // namespace pads
