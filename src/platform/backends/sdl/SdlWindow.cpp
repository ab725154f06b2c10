#include "platform/backends/sdl/SdlWindow.h"

#include <SDL_opengl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/shared/screen/Letterbox.h"

namespace pads {
namespace {

constexpr double kDefaultRefreshHz = 60;

// Taken before cleaning up, which may replace SDL's error message.
std::runtime_error failure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Mesa's CPU rasterizers pass for accelerated, yet drawing through them costs several times what
// SDL's own software renderer costs presenting straight to the window.
bool drawsOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string_view(info.name).find("opengl") == std::string_view::npos)
    return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  if (!name) return false;
  const std::string_view gpu(reinterpret_cast<const char*>(name));
  for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (gpu.find(cpu) != std::string_view::npos) return true;
  return false;
}

// Whether the disk under Mesa's shader cache folder has room to spare. Mesa maps a file there,
// and a full disk ends the program with SIGBUS while the renderer is made; without the cache,
// though, Mesa compiles its shaders at every start and keeps several MiB of compiler behind.
bool shaderCacheHasRoom() {
  namespace fs = std::filesystem;
  fs::path folder;
  if (const char* dir = std::getenv("MESA_SHADER_CACHE_DIR"); dir && *dir)
    folder = dir;
  else if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    folder = cache;
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = fs::path(home) / ".cache";
  else
    return false;
  // The nearest folder that is there: Mesa makes the rest.
  std::error_code error;
  while (!fs::exists(folder, error) && folder.has_relative_path()) folder = folder.parent_path();
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) != 0) return false;
  constexpr unsigned long long kRoom = 64ull << 20;
  return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize >= kRoom;
}

}  // namespace

SdlWindow::SdlWindow(const char* title, int layoutWidth, int layoutHeight)
    : layoutWidth_(layoutWidth), layoutHeight_(layoutHeight) {
  // Touches and the mouse are told apart by the platform; SDL must not copy one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A press on the window while another has the focus plays the pad at once.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The shader cache is left out where its disk is (nearly) full, unless the user says otherwise.
  if (!shaderCacheHasRoom()) SDL_setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw failure("cannot open a window");
  // Without a display SDL falls back to drawing nowhere; only a user who asks for that gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: no display found");
  }

  SDL_Rect usable{0, 0, layoutWidth, layoutHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = fitWindowSize(layoutWidth, layoutHeight, {usable.w, usable.h});
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    const std::runtime_error error = failure("cannot open a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw error;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // A renderer the user chose is kept whatever draws it.
  if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && drawsOnCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    const std::runtime_error error = failure("cannot draw in the window");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw error;
  }
  // The window manager frames the window as it shows; what it says arrives with the events.
  SDL_PumpEvents();
  fitFrame();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  std::fprintf(stderr, "video: %s %s renderer, %dx%d window\n", SDL_GetCurrentVideoDriver(),
               info.name ? info.name : "unknown", width, height);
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

void SdlWindow::pixelSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) size(width, height);
}

double SdlWindow::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return kDefaultRefreshHz;
}

void SdlWindow::fitFrame() {
  if (frameFitted_) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    frameFitted_ = true;  // the system does not tell: nothing to allow for
    return;
  }
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // not framed yet, or never
  frameFitted_ = true;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) != 0)
    return;
  const WindowSize room{usable.w - left - right, usable.h - top - bottom};
  const WindowSize fitted = fitWindowSize(layoutWidth_, layoutHeight_, room);
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  const bool inside = x - left >= usable.x && y - top >= usable.y &&
                      x + width + right <= usable.x + usable.w &&
                      y + height + bottom <= usable.y + usable.h;
  if (inside && width <= fitted.width && height <= fitted.height) return;
  SDL_SetWindowSize(window_, fitted.width, fitted.height);
  SDL_SetWindowPosition(window_, usable.x + left + (room.width - fitted.width) / 2,
                        usable.y + top + (room.height - fitted.height) / 2);
}

void SdlWindow::setHandCursor(bool hand) {
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_Cursor* cursor = hand ? hand_ : arrow_;
  if (cursor) SDL_SetCursor(cursor);
}

}  // namespace pads
