/*
 * Opens both faces when constructed and leaves resizing to face(). The constructor either ends
 * with SDL_ttf started and two separate font handles, or undoes what it did and throws.
 */
#include "platform/backends/sdl/SdlFonts.h"

#include <string>

#include "platform/ports/AssetError.h"

namespace pads {
namespace {

constexpr int kOpenSize = 16;

TTF_Font* open(const std::filesystem::path& file) {
  TTF_Font* font = TTF_OpenFont(file.string().c_str(), kOpenSize);
  if (!font) throw AssetError(file, std::string("cannot open the font: ") + TTF_GetError());
  return font;
}

}  // namespace

SdlFonts::SdlFonts(const std::filesystem::path& regular) {
  if (TTF_Init() != 0)
    throw AssetError(regular, std::string("cannot start fonts: ") + TTF_GetError());
  try {
    regular_ = {open(regular), kOpenSize};
    const std::filesystem::path bold =
        regular.parent_path() / (regular.stem().string() + "-Bold" + regular.extension().string());
    // A failed check counts as no bold file instead of throwing.
    std::error_code ignored;
    if (std::filesystem::exists(bold, ignored)) {
      bold_ = {open(bold), kOpenSize};
    } else {
      // A second handle, because style and size belong to the handle: emboldening regular_.font
      // would change both faces.
      bold_ = {open(regular), kOpenSize};
      TTF_SetFontStyle(bold_.font, TTF_STYLE_BOLD);
    }
  } catch (...) {
    // The destructor doesn't run after a throwing constructor. Opening bold_ is the last step that
    // can throw, so only regular_ may need closing.
    if (regular_.font) TTF_CloseFont(regular_.font);
    TTF_Quit();
    throw;
  }
}

SdlFonts::~SdlFonts() {
  TTF_CloseFont(regular_.font);
  TTF_CloseFont(bold_.font);
  TTF_Quit();
}

TTF_Font* SdlFonts::face(bool bold, int pixels) {
  Face& f = bold ? bold_ : regular_;
  // If resizing fails, the old size stays recorded and the next call tries again.
  if (f.pixels != pixels && TTF_SetFontSize(f.font, pixels) == 0) f.pixels = pixels;
  return f.font;
}

}  // namespace pads
