#include "platform/backends/sdl/SdlSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/shared/scene/Scene.h"

namespace pads {
namespace {

// Rows drawn between two looks at the timers, each well under a millisecond of work.
constexpr int kBandRows = 64;

int pixel(double v) {
  return static_cast<int>(std::lround(v));
}

SDL_Rect sdl(const PixelRect& r) {
  return {r.x, r.y, r.w, r.h};
}

// SDL's software renderer for a window draws into the window's surface (found again after each
// resize); one made for a surface of its own has no window.
SDL_Window* surfaceWindow(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0)
    return nullptr;
  return SDL_RenderGetWindow(renderer);
}

// Whether the layers can be composed straight into the window's surface: its pixels are words
// laid out as SoftLayers' (0x..RRGGBB), and the renderer can draw a layer apart.
bool composesInSurface(SDL_Renderer* renderer, SDL_Window* window) {
  const SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  return surface && SDL_RenderTargetSupported(renderer) &&
         (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
          surface->format->format == SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, SdlFonts& fonts)
    : renderer_(renderer),
      surfaceWindow_(surfaceWindow(renderer)),
      composed_(composesInSurface(renderer, surfaceWindow_)),
      shapes_(renderer),
      text_(renderer, fonts) {
  // Over the canvas's copy the layers are drawn by the renderer at every present: those over
  // everything (a few small meters) cost less so than drawing again what lies under them; cuts
  // would not. Into the window's surface they are composed by SoftLayers, cutouts too, which is
  // what lets a live opacity change without drawing; a surface it cannot write has every live
  // element drawn again in place like any other.
  if (composed_)
    list_.setLayers(DrawList::Layers::All);
  else
    list_.setLayers(surfaceWindow_ ? DrawList::Layers::None : DrawList::Layers::Top);
}

SdlSceneRenderer::~SdlSceneRenderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (scratch_) SDL_DestroyTexture(scratch_);
}

void SdlSceneRenderer::forgetTextures() {
  shapes_.clear();
  text_.clear();
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (scratch_) SDL_DestroyTexture(scratch_);
  canvas_ = scratch_ = nullptr;
  width_ = height_ = 0;
  list_.forgetImages();
}

bool SdlSceneRenderer::prepareOutput(int width, int height) {
  if (width_ == width && height_ == height) return surfaceWindow_ || canvas_;
  width_ = width;
  height_ = height;
  list_.invalidate();
  if (scratch_) SDL_DestroyTexture(scratch_);
  scratch_ = nullptr;
  if (surfaceWindow_) return true;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = SDL_RenderTargetSupported(renderer_)
                ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height)
                : nullptr;
  if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  return canvas_ != nullptr;
}

bool SdlSceneRenderer::draw(const Scene& scene, Color background, const Letterbox& view,
                            const Element* focused, int64_t nowMs,
                            const std::function<void()>& between) {
  // Into a back buffer that keeps nothing, every frame is drawn whole.
  if (!prepareOutput(pixel(view.areaWidth), pixel(view.areaHeight))) list_.invalidate();
  if (!list_.update(scene, background, view, focused, nowMs, *this, between)) return false;

  if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
  if (list_.whole()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  for (const DrawArea& area : list_.areas()) paint(area, background, between);
  if (canvas_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
  }
  if (composed_)
    compose();
  else
    composite();
  return true;
}

void SdlSceneRenderer::present() {
  if (!surfaceWindow_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The surface holds the whole picture; the screen needs only what changed on it.
  SDL_RenderFlush(renderer_);
  presented_.clear();
  if (list_.whole()) {
    presented_.push_back({0, 0, width_, height_});
  } else {
    for (const PixelRect& area : list_.damage()) presented_.push_back(sdl(area));
    for (const PixelRect& area : composedRects_.rects()) presented_.push_back(sdl(area));
  }
  SDL_UpdateWindowSurfaceRects(surfaceWindow_, presented_.data(),
                               static_cast<int>(presented_.size()));
}

void SdlSceneRenderer::paint(const DrawArea& area, Color background,
                             const std::function<void()>& between) {
  const std::vector<DrawOp>& ops = list_.ops();
  for (int top = area.rect.y; top < area.rect.bottom(); top += kBandRows) {
    const PixelRect band{area.rect.x, top, area.rect.w,
                         std::min(kBandRows, area.rect.bottom() - top)};
    const SDL_Rect clip = sdl(band);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
    for (size_t k = 0; k < area.ops; ++k)
      if (ops[k].bounds.intersects(band)) replay(ops[k], 1);
    // SDL defers the pixel work; doing it now is what lets `between` run on time.
    SDL_RenderFlush(renderer_);
    if (between) between();
  }
}

void SdlSceneRenderer::composite() {
  // Each layer's ops are drawn over the picture in its rectangle at the layer's opacity, which
  // is what showing its surface would do (a layer at an opacity holds one shape).
  const std::vector<DrawOp>& ops = list_.layerOps();
  for (const DrawLayer& layer : list_.layers()) {
    if (layer.alpha <= 0) continue;
    const SDL_Rect clip = sdl(layer.rect);
    SDL_RenderSetClipRect(renderer_, &clip);
    for (size_t k = layer.first; k < layer.first + layer.count; ++k) replay(ops[k], layer.alpha);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlSceneRenderer::compose() {
  composedRects_.clear();
  // The layers that changed are drawn apart first, each into the scratch target's rectangle of
  // its own, and kept.
  SDL_RenderFlush(renderer_);
  layers_.resize(width_, height_);
  for (const DrawLayer& layer : list_.layers())
    if (layer.changed || !layers_.holds(layer.id)) drawLayer(layer);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  // The scratch target is a window's worth of pixels, and layers change only when the player
  // does something: it is made for the frames that draw one and not kept in between.
  if (scratch_) {
    SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
  }

  SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_);
  if (!surface || surface->w < width_ || surface->h < height_ || SDL_LockSurface(surface) != 0)
    return;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / static_cast<int>(sizeof(uint32_t));
  layers_.keepMain(list_, pixels, pitch);
  layers_.compose(list_, pixels, pitch, composedRects_);
  SDL_UnlockSurface(surface);
}

void SdlSceneRenderer::drawLayer(const DrawLayer& layer) {
  if (!scratch_) {
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width_, height_);
    if (!scratch_) std::fprintf(stderr, "looppads: cannot draw a layer: %s\n", SDL_GetError());
  }
  if (scratch_) SDL_SetRenderTarget(renderer_, scratch_);
  for (size_t k = 0; k < layer.count; ++k) {
    const DrawOp& op = list_.layerOps()[layer.first + k];
    const PixelRect piece = SoftLayers::piece(layer, op);
    uint32_t* pixels = layers_.opPixels(layer, k, op);
    if (piece.empty()) continue;
    if (!scratch_) {
      // Shown empty; tried again at the next layer that changes.
      std::fill_n(pixels, static_cast<size_t>(piece.w) * static_cast<size_t>(piece.h), 0u);
      continue;
    }
    const SDL_Rect clip = sdl(piece);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &clip);
    replay(op, 1, false);
    SDL_RenderReadPixels(renderer_, &clip, SDL_PIXELFORMAT_ARGB8888, pixels,
                         piece.w * static_cast<int>(sizeof(uint32_t)));
  }
}

void SdlSceneRenderer::replay(const DrawOp& op, float alpha, bool blend) {
  const auto r = static_cast<Uint8>(op.color >> 24), g = static_cast<Uint8>(op.color >> 16),
             b = static_cast<Uint8>(op.color >> 8),
             a = static_cast<Uint8>(std::lround(static_cast<float>(op.color & 0xff) * alpha));
  switch (op.kind) {
    case DrawOp::Kind::Shape:
      if (blend)
        shapes_.copy(op.id, op.bounds, op.alpha * alpha, op.blend);
      else
        shapes_.put(op.id, op.bounds);
      return;
    case DrawOp::Kind::Caret:
    case DrawOp::Kind::Fill: {
      const SDL_Rect rect = sdl(op.bounds);
      SDL_SetRenderDrawBlendMode(renderer_, !blend                             ? SDL_BLENDMODE_NONE
                                            : op.blend == Look::Blend::Add      ? SDL_BLENDMODE_ADD
                                            : op.blend == Look::Blend::Multiply ? SDL_BLENDMODE_MOD
                                                                                : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, r, g, b, a);
      SDL_RenderFillRect(renderer_, &rect);
      return;
    }
    case DrawOp::Kind::Text: {
      const SdlTextCache::Label& label = text_.label(op.id, op.pixels, op.bold, op.align);
      if (!label.texture) {
        if (const std::string why = text_.takeFailure(); !why.empty()) reportUndrawn(op, why);
        return;
      }
      float left = op.x + (op.width - static_cast<float>(label.width)) / 2;
      if (op.align == Look::Align::Left) left = op.x;
      if (op.align == Look::Align::Right) left = op.x + op.width - static_cast<float>(label.width);
      // Whole pixels keep the glyphs as sharp as they were rendered.
      const SDL_Rect dst{pixel(left), pixel(op.y + (op.height - static_cast<float>(label.height)) / 2),
                         label.width, label.height};
      SDL_SetTextureColorMod(label.texture, r, g, b);
      SDL_SetTextureAlphaMod(label.texture, a);
      SDL_SetTextureBlendMode(label.texture, !blend                       ? SDL_BLENDMODE_NONE
                                             : op.blend == Look::Blend::Add ? SDL_BLENDMODE_ADD
                                                                            : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(renderer_, label.texture, nullptr, &dst);
      return;
    }
  }
}

void SdlSceneRenderer::reportUndrawn(const DrawOp& op, const std::string& why) const {
  const Element* element = list_.textElement(op.id);
  std::fprintf(stderr, "looppads: cannot draw the text of element '%s', %s\n",
               element ? element->name().c_str() : "?", why.c_str());
}

float SdlSceneRenderer::measure(std::string_view line, int pixels, bool bold) {
  return static_cast<float>(text_.measure(line, pixels, bold));
}

void SdlSceneRenderer::shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) {
  shapes_.update(id, image, argb);
}

void SdlSceneRenderer::shapeGone(int id) {
  shapes_.forget(id);
}

void SdlSceneRenderer::textChanged(int id, std::string_view text) {
  text_.setText(id, text);
}

}  // namespace pads
