/*
 * Opens the program's window with a renderer and two cursors, and answers questions about its
 * pixel size and refresh rate. The constructor acquires the video subsystem, window and renderer
 * in that order, throwing if one of them cannot be had, and the destructor lets them go in
 * reverse. Cursors are optional: without them the window still works.
 */
#include "platform/sdl/SdlWindow.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/sdl/Letterbox.h"

namespace pads {
namespace {

constexpr double kDefaultRefreshHz = 60;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

SdlWindow::SdlWindow(const char* title, int layoutWidth, int layoutHeight) {
  // Touches and the mouse are told apart by the platform; SDL must not copy one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A press on the window while another has the focus plays the pad at once.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open a window");

  // Starts as the layout's own size, which remains the limit if SDL cannot tell the display's
  // usable area.
  SDL_Rect usable{0, 0, layoutWidth, layoutHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = fitWindowSize(layoutWidth, layoutHeight, {usable.w, usable.h});
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // A constructor that throws gets no destructor call, so each failure from here on must undo the
  // earlier steps itself.
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot open a window");
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Without an accelerated renderer the window still opens, drawn on the CPU.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot draw in the window");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  std::fprintf(stderr, "video: %s %s renderer, %dx%d window\n", SDL_GetCurrentVideoDriver(),
               info.name ? info.name : "unknown", size.width, size.height);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

SdlWindow::~SdlWindow() {
  SDL_FreeCursor(hand_);
  SDL_FreeCursor(arrow_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a high-density display the output has more pixels than the window has units: at a scale of 2,
// an 800x600 window gives 1600x1200. If the renderer cannot tell, the window's size stands in.
void SdlWindow::pixelSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) size(width, height);
}

// Looks the display up on each call, so the answer follows a window moved to another screen. SDL
// reports a rate of 0 when it does not know it, which also ends in the default.
double SdlWindow::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return kDefaultRefreshHz;
}

void SdlWindow::setHandCursor(bool hand) {
  // Repeated calls with the same value stop here, without reaching SDL.
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_Cursor* cursor = hand ? hand_ : arrow_;
  if (cursor) SDL_SetCursor(cursor);
}

}  // namespace pads
