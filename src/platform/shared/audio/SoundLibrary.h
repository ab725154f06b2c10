#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/audio/Sound.h"

namespace pads {

// The sound bank: every sound the program plays, by id, on every side that plays them. A sound
// has its id from the moment its name is added (ids count up from 0 in the order of adding) and
// may be played from then on; its samples may arrive later, while the mixer already runs. A
// playback of a sound that has not arrived plays silence and keeps its place; once the samples
// arrive it joins where it would have been (MixEngine), in step with the rest.
//
// Threads: add(), arrive(), arriveElsewhere() and the readers of names and lengths on one thread
// (the app thread). samples() on any thread (the audio thread): wait-free, lock-free, allocation
// free. The samples are published once per sound with a release store and stay untouched until
// the library is destroyed, which must not happen while an audio side may still read them.
//
// The page's audio worklet holds a library of its own with the same ids: there the main thread's
// library knows each sound's length (arriveElsewhere) and the worklet's the samples.
class SoundLibrary {
 public:
  // Sounds at most; the room for all of them is made by the constructor, so that an id below
  // kCapacity is always safe for the audio side to look up.
  static constexpr size_t kCapacity = 64;

  SoundLibrary();
  ~SoundLibrary();
  SoundLibrary(SoundLibrary&&) noexcept;
  SoundLibrary& operator=(SoundLibrary&&) = delete;

  // ---- App thread ----

  // The id of `name`, added now (with no samples yet) when it is new. Throws std::length_error
  // beyond kCapacity sounds.
  SoundId add(std::string_view name);
  // Adds `sound` by its name and its samples arrive at once.
  SoundId add(Sound sound);
  // The id of `name`; throws std::out_of_range when there is none.
  SoundId id(std::string_view name) const;
  // Sounds added. Any thread: the audio side checks ids against it.
  size_t size() const noexcept { return size_.load(std::memory_order_acquire); }
  // The sound's name (the id must be one given out).
  const std::string& name(SoundId id) const;

  // The samples of sound `id` (interleaved stereo, 48 kHz) arrive: from the next block on the
  // audio side plays them. A sound arrives once: a later arrival, an unknown id or an empty
  // sound is ignored and returns false.
  bool arrive(SoundId id, std::vector<float> samples);
  // The same for samples the caller holds, unchanged and alive as long as the library (the
  // page's worklet keeps them all in one block made before it plays).
  bool arriveHeld(SoundId id, const float* samples, int64_t frames);
  // The samples arrived in another memory (the page's worklet); this side keeps the length.
  bool arriveElsewhere(SoundId id, int64_t frames);
  bool ready(SoundId id) const;
  // Its length in frames; 0 until it arrived.
  int64_t frames(SoundId id) const;

  // ---- Any thread (the audio thread) ----

  // The samples of sound `id`, or none while it has not arrived here (or `id` is unknown).
  SoundSamples samples(SoundId id) const noexcept;

 private:
  struct Entry;
  std::unique_ptr<Entry[]> entries_;
  std::atomic<size_t> size_{0};  // written by the app thread only
};

}  // namespace pads
