#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <vector>

#include "platform/audio/MixWire.h"
#include "platform/audio/Mixer.h"

EM_JS(void, looppads_open_audio, (), { LoopPads.openAudio(); });
EM_JS(void, looppads_send_state, (const uint32_t* words, int count),
      { LoopPads.sendState(words, count); });
EM_JS(void, looppads_close_audio, (), { LoopPads.closeAudio(); });
EM_JS(void, looppads_audio_frames, (double* out), { LoopPads.audioFrames(out); });

namespace pads {

namespace {

Mixer* playing = nullptr;
std::function<void()> heard;
std::vector<uint32_t> outbox;  // a state on its way to the worklet
std::vector<uint32_t> inbox;   // readings on their way from it

}  // namespace

void WebAudio::open(Mixer& mixer, std::function<void()> onReadings) {
  playing = &mixer;
  heard = std::move(onReadings);
  const size_t words = mixwire::wordsFor(static_cast<size_t>(mixer.voiceCount()));
  outbox.resize(words);
  inbox.resize(words);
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
  const MixState* state = playing->takeNewest();
  if (!state) return;
  const size_t words = mixwire::writeState(*state, outbox.data());
  looppads_send_state(outbox.data(), static_cast<int>(words));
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

// Called by the page script with the worklet's readings: room for `words` words, then the
// readings put there taken.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t* looppads_readings_inbox(int words) {
  return words >= 0 && static_cast<size_t>(words) <= pads::inbox.size() ? pads::inbox.data()
                                                                         : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void looppads_take_readings(int words) {
  // Readings that arrive after close() are dropped here, as `playing` is null by then.
  if (!pads::playing || words < 0 || static_cast<size_t>(words) > pads::inbox.size()) return;
  pads::mixwire::readReadings(std::span(pads::inbox.data(), static_cast<size_t>(words)),
                              pads::playing->readings(),
                              static_cast<size_t>(pads::playing->voiceCount()));
  if (pads::heard) pads::heard();
}
