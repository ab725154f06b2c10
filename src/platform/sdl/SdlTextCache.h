#pragma once

#include <SDL_render.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/Look.h"

namespace pads {

class Element;
class SdlFonts;

// Label textures, one per element that shows text, rendered white at the label's real pixel
// size so it is crisp at any window size; the caller tints them. A texture is remade only when
// the element's text, size, weight or alignment changes, so a steady frame costs a lookup and
// a string compare per label. App thread; owns textures of `renderer`.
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

  // The label of `element` showing `text` (lines split at '\n', aligned by `align`).
  const Label& label(const Element& element, std::string_view text, int pixels, bool bold,
                     Look::Align align);
  // Drops every texture (the renderer lost them).
  void clear();

 private:
  struct Slot {
    std::string text;
    int pixels = 0;
    bool bold = false;
    Look::Align align = Look::Align::Center;
    Label label;
    unsigned version = 0;
  };

  void render(Slot& slot);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  std::unordered_map<const Element*, Slot> slots_;
};

}  // namespace pads
