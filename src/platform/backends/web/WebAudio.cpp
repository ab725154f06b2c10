#include "platform/backends/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/shared/audio/MixWire.h"
#include "platform/shared/audio/Mixer.h"

EM_JS(void, looppads_open_audio, (), { LoopPads.openAudio(); });
EM_JS(void, looppads_send_state, (const void* bytes, int count),
      { LoopPads.sendState(bytes, count); });
EM_JS(void, looppads_close_audio, (), { LoopPads.closeAudio(); });
EM_JS(void, looppads_audio_frames, (double* out), { LoopPads.audioFrames(out); });

namespace pads {

namespace {

Mixer* playing = nullptr;
std::function<void()> heard;
mixwire::ReadingsMessage inbox;  // readings on their way from the worklet

}  // namespace

void WebAudio::open(Mixer& mixer, std::function<void()> onReadings) {
  playing = &mixer;
  heard = std::move(onReadings);
  // The audio context's own clock counts the frames its worklet has rendered. A state reaches
  // the worklet by message, so what it changes is heard a few 128-frame blocks from then.
  // While the context does not run its count stands where it stopped.
  mixer.setFrameSource([] {
    static int64_t last = 0;
    if (const std::optional<Frames> played = frames()) last = played->frames;
    return last;
  });
  looppads_open_audio();
}

void WebAudio::send() {
  if (!playing) return;
  // Each state as it is: the script copies these bytes into the message. The worklet takes
  // them in the order of their serials, whatever the order they come in.
  MixInbox& published = playing->inbox();
  for (const MixState* state = published.timed(0); state != nullptr; state = published.timed(0)) {
    looppads_send_state(state, static_cast<int>(mixwire::stateBytes(*state)));
    published.popTimed();
  }
  if (const MixState* state = published.takeAtOnce())
    looppads_send_state(state, static_cast<int>(mixwire::stateBytes(*state)));
}

std::optional<WebAudio::Frames> WebAudio::frames() {
  if (!playing) return std::nullopt;
  double out[2] = {-1, 0};
  looppads_audio_frames(out);
  if (out[0] < 0) return std::nullopt;
  return Frames{static_cast<int64_t>(out[0]), out[1]};
}

void WebAudio::close() {
  playing = nullptr;
  looppads_close_audio();
}

}  // namespace pads

// Called by the page script with the worklet's readings: room for `bytes` bytes, then the
// readings put there taken.
extern "C" EMSCRIPTEN_KEEPALIVE void* looppads_readings_inbox(int bytes) {
  return bytes >= 0 && static_cast<size_t>(bytes) <= sizeof pads::inbox ? &pads::inbox : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void looppads_take_readings(int bytes) {
  if (!pads::playing || bytes < 0 || static_cast<size_t>(bytes) > sizeof pads::inbox) return;
  const std::span message(reinterpret_cast<const std::byte*>(&pads::inbox),
                          static_cast<size_t>(bytes));
  if (!pads::mixwire::readReadings(message, pads::playing->readings(),
                                   static_cast<size_t>(pads::playing->voiceCount()),
                                   pads::playing->effects()))
    return;
  if (pads::heard) pads::heard();
}
