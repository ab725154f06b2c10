#pragma once

#include <atomic>
#include <cstdint>

namespace pads {

// What the mixer's audio side publishes about one voice slot for the app thread to read.
struct VoiceReadings {
  std::atomic<float> left{0};
  std::atomic<float> right{0};
  std::atomic<int64_t> position{0};
  // The generation of the playback the readings above are of: a playback restarted in place
  // reads 0 until its first block has played.
  std::atomic<uint32_t> of{0};
  // The generation of the last playback in this slot that ended, and of the last one whose slot
  // was handed back. The app owns a slot from a start until released == its generation.
  std::atomic<uint32_t> ended{0};
  std::atomic<uint32_t> released{0};
};

static_assert(std::atomic<float>::is_always_lock_free);
static_assert(std::atomic<int64_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

}  // namespace pads
