#include "platform/shared/screen/SoftLayers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace pads {
namespace {

// floor(v / 255) for v up to 255 * 255, without a division, so that the loops vectorise.
inline uint32_t div255(uint32_t v) {
  return (v + 1 + (v >> 8)) >> 8;
}

inline uint32_t channel(uint32_t p, int shift) {
  return (p >> shift) & 0xff;
}

// Each row blend below keeps the destination's alpha byte and works channel by channel.

// `src` (straight alpha) at opacity `m` (0..255) over `dst`.
void fadeOver(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const uint32_t a = div255((s >> 24) * m), k = 255 - a;
    uint32_t o = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
      o |= (div255(channel(s, shift) * a) + div255(channel(d, shift) * k)) << shift;
    dst[i] = o;
  }
}

// `src` (straight alpha) at opacity `m` added to `dst`, each channel held at full.
void fadeAdd(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const uint32_t a = div255((s >> 24) * m);
    uint32_t o = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
      o |= std::min(255u, div255(channel(s, shift) * a) + channel(d, shift)) << shift;
    dst[i] = o;
  }
}

// `src` (straight alpha) over `dst`, rounded as SDL's blitter for unmodulated pixels does:
// each term's product shifted down by 8 bits, an opaque or a clear pixel taken exactly.
void over(uint32_t* dst, const uint32_t* src, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const uint32_t a = s >> 24, k = 255 - a;
    uint32_t o = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
      o |= (((channel(s, shift) * a) >> 8) + ((channel(d, shift) * k) >> 8)) << shift;
    dst[i] = a == 0 ? d : a == 255 ? (s & 0xffffffu) | (d & 0xff000000u) : o;
  }
}

// `dst` multiplied by `src`'s colour.
void multiply(uint32_t* dst, const uint32_t* src, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], d = dst[i];
    uint32_t o = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
      o |= div255(channel(s, shift) * channel(d, shift)) << shift;
    dst[i] = o;
  }
}

}  // namespace

void SoftLayers::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  letGo();
}

void SoftLayers::letGo() {
  std::vector<uint32_t>().swap(main_);
  shown_.clear();
}

void SoftLayers::keepMain(const DrawList& list, const uint32_t* out, int pitch) {
  if (list.layers().empty() && main_.empty()) return;
  if (list.whole() || main_.empty()) {
    // With nothing kept, no layer was composed over the output since the last frame: it shows
    // the main surface alone.
    main_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    keepRect({0, 0, width_, height_}, out, pitch);
    return;
  }
  for (const PixelRect& area : list.damage()) keepRect(area, out, pitch);
}

void SoftLayers::keepRect(const PixelRect& rect, const uint32_t* out, int pitch) {
  const PixelRect r = rect.clipped({0, 0, width_, height_});
  for (int y = r.y; y < r.bottom(); ++y)
    std::memcpy(&main_[static_cast<size_t>(y) * width_ + r.x],
                out + static_cast<std::ptrdiff_t>(y) * pitch + r.x, sizeof(uint32_t) * r.w);
}

uint32_t* SoftLayers::opPixels(const DrawLayer& layer, size_t k, const DrawOp& op) {
  Shown& s = shown_[layer.id];
  s.pieces.resize(layer.count);
  const PixelRect r = piece(layer, op);
  s.pieces[k].resize(static_cast<size_t>(std::max(0, r.w)) * static_cast<size_t>(std::max(0, r.h)));
  return s.pieces[k].data();
}

void SoftLayers::compose(const DrawList& list, uint32_t* out, int pitch, DirtyRegion& written) {
  const PixelRect bounds{0, 0, width_, height_};
  redo_.clear();
  for (auto& [id, s] : shown_) s.seen = false;
  for (const DrawLayer& layer : list.layers()) {
    Shown& s = shown_[layer.id];
    s.seen = true;
    if (!s.listed || layer.changed || !(s.rect == layer.rect) || s.alpha != layer.alpha ||
        s.blend != layer.blend) {
      redo_.add(s.rect, bounds);
      redo_.add(layer.rect, bounds);
    }
    s.rect = layer.rect;
    s.alpha = layer.alpha;
    s.blend = layer.blend;
    // Under a layer, what the main surface's damage painted is hidden again.
    if (!list.whole())
      for (const PixelRect& d : list.damage()) redo_.add(d.clipped(layer.rect), bounds);
  }
  // A layer that went shows no more; its pixels are kept, as the draw list may list it again
  // unchanged.
  for (auto& [id, s] : shown_) {
    if (s.listed && !s.seen) redo_.add(s.rect, bounds);
    s.listed = s.seen;
  }
  for (const PixelRect& r : redo_.rects()) {
    composeRect(list, r, out, pitch);
    written.add(r, bounds);
  }
  // The output shows the main surface alone now: nothing needs keeping until layers come back.
  if (list.layers().empty()) letGo();
}

void SoftLayers::composeRect(const DrawList& list, const PixelRect& rect, uint32_t* out,
                             int pitch) {
  for (int y = rect.y; y < rect.bottom(); ++y)
    std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch + rect.x,
                &main_[static_cast<size_t>(y) * width_ + rect.x], sizeof(uint32_t) * rect.w);
  // Op after op over the whole rectangle: each pixel still sees them in their order.
  for (const DrawLayer& layer : list.layers()) {
    if (layer.alpha <= 0 || !layer.rect.intersects(rect)) continue;
    const Shown& shown = shown_.find(layer.id)->second;
    for (size_t k = 0; k < layer.count; ++k) {
      const DrawOp& op = list.layerOps()[layer.first + k];
      const PixelRect whole = piece(layer, op), r = whole.clipped(rect);
      if (r.empty()) continue;
      // A shape's opacity is applied here; a label's, caret's or fill's is in its pixels already
      // (the layers that show at an opacity of their own hold one shape).
      const bool shape = op.kind == DrawOp::Kind::Shape;
      const auto m = shape ? static_cast<uint32_t>(std::lround(op.alpha * layer.alpha * 255)) : 255;
      if (m == 0) continue;
      const bool unmodulated = shape ? m == 255 : op.kind == DrawOp::Kind::Text && op.color == 0xffffffffu;
      for (int y = r.y; y < r.bottom(); ++y) {
        const uint32_t* src = shown.pieces[k].data() +
                              static_cast<std::ptrdiff_t>(y - whole.y) * whole.w + (r.x - whole.x);
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch + r.x;
        if (op.blend == Look::Blend::Multiply)
          multiply(dst, src, r.w);
        else if (op.blend == Look::Blend::Add)
          fadeAdd(dst, src, r.w, m);
        else if (unmodulated)
          over(dst, src, r.w);
        else
          fadeOver(dst, src, r.w, m);
      }
    }
  }
}

}  // namespace pads
