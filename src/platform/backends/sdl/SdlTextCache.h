#pragma once

#include <SDL_render.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/shared/scene/Look.h"

namespace pads {

class SdlFonts;

// Label textures, one per text of the draw list, rendered white at the label's real pixel size
// so it is crisp at any window size; the caller tints them. A texture is remade only when the
// text, size, weight or alignment changes, so a steady frame costs a lookup and a compare per
// label. App thread; owns textures of `renderer`.
class SdlTextCache {
 public:
  struct Label {
    SDL_Texture* texture = nullptr;  // null for empty text
    int width = 0, height = 0;
    int lineHeight = 0;
    unsigned version = 0;  // changes whenever the texture does
  };

  SdlTextCache(SDL_Renderer* renderer, SdlFonts& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~SdlTextCache() { clear(); }
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Text `id` now reads `text`.
  void setText(int id, std::string_view text);
  // The label of text `id` (lines split at '\n', aligned by `align`). One that cannot be drawn
  // has no texture, and says why once through takeFailure().
  const Label& label(int id, int pixels, bool bold, Look::Align align);
  // Why the label just made could not be drawn, once; empty when nothing failed since the last
  // call.
  std::string takeFailure() { return std::exchange(failure_, {}); }
  // Width in pixels of one line of `text`.
  int measure(std::string_view line, int pixels, bool bold);
  // Drops every texture (the renderer lost them).
  void clear();

 private:
  struct Slot {
    std::string text;
    bool rendered = false;
    int pixels = 0;
    bool bold = false;
    Look::Align align = Look::Align::Center;
    Label label;
    unsigned version = 0;
  };

  void render(Slot& slot);
  std::string whyNot(const Slot& slot, TTF_Font* font) const;

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  std::unordered_map<int, Slot> slots_;
  std::string line_;  // scratch for measuring
  std::string failure_;
};

}  // namespace pads
