/*
 * Turns label texts into textures when they are asked for, and measures single lines with the same
 * fonts. setText() only stores the text and marks the slot stale; label() renders it once the
 * size, weight and alignment are known, and hands back the kept result while none of these change.
 * A failed render is kept like a good one, and its reason waits in `failure_`, where a later
 * failure replaces it.
 */
#include "platform/backends/sdl/SdlTextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "platform/backends/sdl/SdlFonts.h"

namespace pads {

void SdlTextCache::setText(int id, std::string_view text) {
  Slot& slot = slots_[id];
  // Setting the same text again keeps the texture.
  if (slot.rendered && slot.text == text) return;
  slot.text.assign(text);
  slot.rendered = false;
}

int SdlTextCache::measure(std::string_view line, int pixels, bool bold) {
  // SDL_ttf needs a terminated string, which a string_view does not promise; reusing `line_` keeps
  // its capacity between calls.
  line_.assign(line);
  int width = 0;
  if (TTF_SizeUTF8(fonts_.face(bold, pixels), line_.c_str(), &width, nullptr) != 0) return 0;
  return width;
}

const SdlTextCache::Label& SdlTextCache::label(int id, int pixels, bool bold, Look::Align align) {
  // An unknown id gets a new slot with empty text, so it yields a label without a texture.
  Slot& slot = slots_[id];
  if (slot.rendered && slot.pixels == pixels && slot.bold == bold && slot.align == align)
    return slot.label;
  slot.rendered = true;
  slot.pixels = pixels;
  slot.bold = bold;
  slot.align = align;
  render(slot);
  return slot.label;
}

void SdlTextCache::render(Slot& slot) {
  if (slot.label.texture) SDL_DestroyTexture(slot.label.texture);
  slot.label = {};
  // The count lives in the slot because the label has just been reset; it moves on even when
  // rendering fails.
  slot.label.version = ++slot.version;
  TTF_Font* font = fonts_.face(slot.bold, slot.pixels);
  // Set before the return below, so empty text still has a line height.
  slot.label.lineHeight = TTF_FontHeight(font);
  if (slot.text.empty()) return;

  const SDL_Color white{255, 255, 255, 255};
  // Without this, whyNot() could report an error left by an unrelated call.
  SDL_ClearError();
  SDL_Surface* surface = nullptr;
  if (slot.text.find('\n') == std::string::npos) {
    surface = TTF_RenderUTF8_Blended(font, slot.text.c_str(), white);
  } else {
    // The alignment is a setting of the font, which labels can share, so it is set before each
    // wrapped render. The wrap width of 0 below breaks lines only at '\n'.
    TTF_SetFontWrappedAlign(font, slot.align == Look::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : slot.align == Look::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, slot.text.c_str(), white, 0);
  }
  if (surface) {
    slot.label.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    slot.label.width = surface->w;
    slot.label.height = surface->h;
    SDL_FreeSurface(surface);
  }
  // A label that cannot be drawn is left out; the cache keeps the empty result, so this is
  // said once per change of text rather than every frame.
  if (!slot.label.texture) failure_ = whyNot(slot, font);
}

std::string SdlTextCache::whyNot(const Slot& slot, TTF_Font* font) const {
  // Read first, as the SDL calls below may replace the message.
  std::string why = SDL_GetError();
  if (why.empty()) why = "the font renderer gave no reason";
  int width = 0, height = 0;
  if (slot.text.find('\n') == std::string::npos &&
      TTF_SizeUTF8(font, slot.text.c_str(), &width, &height) == 0) {
    why += "; it would be " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        (width > info.max_texture_width || height > info.max_texture_height))
      why += ", more than the largest texture, " + std::to_string(info.max_texture_width) + " x " +
             std::to_string(info.max_texture_height);
  }
  // The first 40 bytes or so, cut before a character rather than inside one.
  size_t shownBytes = std::min<size_t>(slot.text.size(), 40);
  // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character starts at byte 38,
  // the cut moves from 40 back to 38 and leaves it out whole.
  while (shownBytes < slot.text.size() && shownBytes > 0 &&
         (static_cast<unsigned char>(slot.text[shownBytes]) & 0xc0) == 0x80)
    --shownBytes;
  std::string shown = slot.text.substr(0, shownBytes);
  if (shownBytes < slot.text.size()) shown += "...";
  return "\"" + shown + "\" (" + std::to_string(slot.text.size()) + " bytes at " +
         std::to_string(slot.pixels) + " px): " + why;
}

// The texts go with the textures, so each id needs setText() again before label() can show it.
void SdlTextCache::clear() {
  for (auto& [id, slot] : slots_)
    if (slot.label.texture) SDL_DestroyTexture(slot.label.texture);
  slots_.clear();
}

}  // namespace pads
