#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/shared/screen/DirtyRegion.h"
#include "platform/shared/screen/DrawList.h"
#include "platform/shared/screen/PixelRect.h"

namespace pads {

// The draw list's layers shown over its main surface by the CPU, for an output that keeps its
// pixels and has no compositor of its own (a window's surface that SDL's software renderer
// draws into). It keeps the main surface's pixels and each layer's, and composes the output
// from them where they changed: a frame where only live opacities changed then costs a copy
// and a blend per layer over their rectangles, in loops the compiler vectorises, and no
// drawing at all. It keeps pixels only while the list shows layers: a frame with none (nothing
// playing) lets go of all it holds, the main surface's too, and the next frame with layers
// takes the main surface again from the output, which until then shows it alone.
//
// Pixels are 0xAARRGGBB words (the output's alpha byte is left as the main surface has it).
// A layer keeps each of its ops' own pixels apart, within the layer's rectangle: a shape's as
// its image holds them (straight alpha), a label's, caret's or fill's tinted and faded by its
// colour.
// Composing applies them in order as SDL's software renderer blends an op drawn in place, to
// the same rounding: a shape at its opacity times the layer's, over (SDL's own rounding where
// it goes unmodulated), added or multiplied.
// App thread. A steady frame allocates nothing; the first frame with layers after one without
// allocates the main surface's copy.
class SoftLayers {
 public:
  // The output is `width` x `height` pixels; everything kept is forgotten when that changes.
  void resize(int width, int height);
  // Keeps what `list`'s main ops just painted into the output `out` (rows `pitch` words apart)
  // as the main surface's: its damage, or the whole output where the list repaints whole or
  // nothing is kept yet. Keeps nothing for a frame without layers.
  void keepMain(const DrawList& list, const uint32_t* out, int pitch);
  // Whether it holds the pixels of layer `id`: a layer it let go of is drawn again
  // (opPixels) even where the list says it did not change.
  bool holds(int id) const { return shown_.contains(id); }
  // The part of op `op` of `layer` that the layer keeps.
  static PixelRect piece(const DrawLayer& layer, const DrawOp& op) {
    return op.bounds.clipped(layer.rect);
  }
  // Where to put the pixels of op `k` of `layer` (its piece, rows of the piece's width); call
  // for every op of each layer that changed (DrawLayer::changed) before compose().
  uint32_t* opPixels(const DrawLayer& layer, size_t k, const DrawOp& op);
  // Composes into `out` wherever this frame of `list` differs from the last composed one: the
  // main surface's damage under a layer, each layer that changed, moved, took another opacity
  // or blend, came or went. Adds the rectangles written to `written`. After a frame without
  // layers, lets go of everything kept.
  void compose(const DrawList& list, uint32_t* out, int pitch, DirtyRegion& written);

 private:
  struct Shown {
    PixelRect rect;
    float alpha = 0;
    Look::Blend blend = Look::Blend::Normal;
    bool listed = false;  // in the last frame composed
    bool seen = false;    // in this one
    std::vector<std::vector<uint32_t>> pieces;  // per op
  };

  void composeRect(const DrawList& list, const PixelRect& rect, uint32_t* out, int pitch);
  void keepRect(const PixelRect& rect, const uint32_t* out, int pitch);
  void letGo();

  int width_ = 0, height_ = 0;
  std::vector<uint32_t> main_;
  std::unordered_map<int, Shown> shown_;  // by layer id: what was composed last
  DirtyRegion redo_;                      // scratch: what to compose this frame
};

}  // namespace pads
