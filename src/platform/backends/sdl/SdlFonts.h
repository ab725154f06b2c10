#pragma once

#include <SDL_ttf.h>

#include <filesystem>

namespace pads {

// The program's typeface, regular and bold, opened once with SDL_ttf and sized per use. The
// bold face is the "-Bold" file beside the regular one when there is one, else the regular
// face emboldened. Opening reads the files, so a missing font is found before any window
// opens. App thread.
class SdlFonts {
 public:
  // Throws AssetError naming the font file when it cannot be opened.
  explicit SdlFonts(const std::filesystem::path& regular);
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // The face set to `pixels` (its em size). Resizing drops the face's glyph cache, so callers
  // ask only when they render new text.
  TTF_Font* face(bool bold, int pixels);

 private:
  struct Face {
    TTF_Font* font = nullptr;
    int pixels = 0;
  };
  Face regular_, bold_;
};

}  // namespace pads
