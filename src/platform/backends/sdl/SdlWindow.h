#pragma once

#include <SDL.h>

namespace pads {

// The program's one window and its renderer: SDL's video started, a resizable window opened at
// the layout's size (scaled down to fit the usable part of the screen, and then once more so
// that the window manager's frame fits too), an accelerated renderer where there is one, else
// the software one. Presenting does not wait for the display; the
// platform paces frames itself. Also the mouse cursor. App thread.
class SdlWindow {
 public:
  // Throws std::runtime_error saying what failed (no display, no renderer).
  SdlWindow(const char* title, int layoutWidth, int layoutHeight);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // The window's size in window coordinates (those of mouse events) and in output pixels.
  void size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
  void pixelSize(int& width, int& height) const;
  // The refresh rate of the display the window is on; 60 when it does not say.
  double refreshHz() const;
  bool minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  void setHandCursor(bool hand);

  // Shrinks the window, keeping the layout's proportions, and moves it so that it fits the
  // usable part of its display with the window manager's frame around it, once the frame's
  // size is known: most window managers tell it as the window shows, some a moment later, so
  // the platform calls this on window events too. Fits once; a size the user picks later stays.
  void fitFrame();

 private:
  int layoutWidth_, layoutHeight_;
  bool frameFitted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
};

}  // namespace pads
