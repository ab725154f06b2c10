#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"

EM_JS(void, looppads_open_audio,
      (void* mixer, float* buffer, int bufferFrames, void* stackBase, void* stackTop),
      { LoopPads.openAudio(mixer, buffer, bufferFrames, stackBase, stackTop); });
EM_JS(void, looppads_close_audio, (), { LoopPads.closeAudio(); });

namespace pads {

namespace {

// What the worklet's instance works in, inside the shared memory: its stack and the block it
// renders into, kept for the page's life. Used only by the audio thread once the worklet runs.
constexpr int kStackBytes = 64 * 1024;
constexpr int kBufferFrames = 1024;  // a render quantum is 128 frames
alignas(16) unsigned char workletStack[kStackBytes];
alignas(16) float workletBuffer[kBufferFrames * kChannels];

}  // namespace

void WebAudio::open(Mixer& mixer) {
  looppads_open_audio(&mixer, workletBuffer, kBufferFrames, workletStack,
                      workletStack + kStackBytes);
}

void WebAudio::close() {
  looppads_close_audio();
}

}  // namespace pads

// Audio thread (the worklet's instance): renders `frames` frames of `mixer` into `out`,
// interleaved; `frames` is at most the buffer's size. Real-time safe.
extern "C" EMSCRIPTEN_KEEPALIVE void looppads_render(pads::Mixer* mixer, float* out,
                                                     int frames) noexcept {
  mixer->render(out, frames);
}
