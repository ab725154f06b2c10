#include "platform/backends/web/WebInput.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/shared/scene/Scene.h"
#include "platform/shared/screen/TypedKeys.h"
#include "platform/backends/web/WebSystemServices.h"

// Back while a screen is up over the toy closes the screen: the toy hears Escape. Two ways
// reach it, and one Back takes only one of them:
// - A close watcher, where the browser has one: Android's Back goes to it first. It is needed
//   there because a browser may skip, on Back, history entries a page added before the user
//   touched it, as the interstitial's often is. Escape would also reach a close watcher, but the
//   toy takes Escape itself and keeps the key from the browser (WebInput::key).
// - One history entry of the toy's own for the screen, for the browser's back button and where
//   there is no close watcher: Back takes that entry away (a popstate) rather than leaving the
//   page.
// Whichever answers, the other goes with the screen; a screen closed some other way takes both
// with it, so Back then leaves the page, as on any other.
EM_JS(void, looppads_hold_back, (int held), {
  const back = Module.looppadsBack || (Module.looppadsBack = {held: false, skip: 0, watcher: null});
  const dropWatcher = () => {
    if (back.watcher) back.watcher.destroy();
    back.watcher = null;
  };
  const dropEntry = () => {
    back.skip++;
    history.back();
  };
  if (!back.listening) {
    back.listening = true;
    addEventListener("popstate", () => {
      if (back.skip > 0) {
        back.skip--;  // the entry of a screen closed otherwise, going
        return;
      }
      if (!back.held) return;
      back.held = false;
      dropWatcher();
      Module._looppads_back();
    });
  }
  if (held && !back.held) {
    back.held = true;
    history.pushState({looppadsScreen: true}, "");
    if (typeof CloseWatcher === "function") {
      const watcher = back.watcher = new CloseWatcher();
      watcher.onclose = () => {
        if (back.watcher !== watcher || !back.held) return;
        back.watcher = null;
        back.held = false;
        dropEntry();
        Module._looppads_back();
      };
    }
  } else if (!held && back.held) {
    back.held = false;
    dropWatcher();
    dropEntry();
  }
});

namespace pads {
namespace {

// Escape, as Back reaches the toy.
constexpr int kEscapeKeyCode = 27;

// The browser's key code while an input method composes or a phone keyboard types text.
constexpr unsigned long kComposingKeyCode = 229;

// Where typed() and Back calls from the page script go: the input attached last.
WebInput* typedTarget = nullptr;

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

}  // namespace

WebInput::WebInput(Scene& scene, WebSystemServices& system, InputSink& sink, const Letterbox& view,
                   const double& pixelsPerCssPixel)
    : system_(system), sink_(sink), pixelsPerCssPixel_(pixelsPerCssPixel), router_(scene, view) {}

WebInput::~WebInput() {
  detach();
}

void WebInput::attach(const char* canvas) {
  canvas_ = canvas;
  listen(true);
  typedTarget = this;
}

void WebInput::detach() {
  if (!canvas_) return;
  listen(false);
  canvas_ = nullptr;
  if (typedTarget == this) typedTarget = nullptr;
}

void WebInput::listen(bool on) {
  void* self = on ? this : nullptr;
  const em_touch_callback_func touch = on ? onTouch : nullptr;
  const em_mouse_callback_func mouse = on ? onMouse : nullptr;
  const em_key_callback_func key = on ? onKey : nullptr;
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_touchstart_callback(canvas_, self, true, touch);
  emscripten_set_touchmove_callback(canvas_, self, true, touch);
  emscripten_set_touchend_callback(canvas_, self, true, touch);
  emscripten_set_touchcancel_callback(canvas_, self, true, touch);
  emscripten_set_mousedown_callback(canvas_, self, true, mouse);
  emscripten_set_mouseleave_callback(canvas_, self, true, mouse);
  emscripten_set_mouseup_callback(window, self, true, mouse);
  emscripten_set_mousemove_callback(window, self, true, mouse);
  emscripten_set_keydown_callback(window, self, true, key);
  emscripten_set_keyup_callback(window, self, true, key);
  // Not captured: the blur of an element on the page (the invisible text input) is no loss of
  // the window's focus.
  emscripten_set_blur_callback(window, self, false, on ? onBlur : nullptr);
}

Point WebInput::toCanvas(long clientX, long clientY) const {
  // The canvas fills the page from its top-left corner, so client and canvas coordinates agree.
  return {static_cast<double>(clientX) * pixelsPerCssPixel_,
          static_cast<double>(clientY) * pixelsPerCssPixel_};
}

EM_BOOL WebInput::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  static_cast<WebInput*>(self)->touch(type, *event);
  // No imitated mouse events, no scrolling or zooming; a touchcancel cannot be cancelled, and
  // asking the browser to would only log a complaint.
  return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  static_cast<WebInput*>(self)->mouse(type, *event);
  return EM_FALSE;
}

EM_BOOL WebInput::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<WebInput*>(self)->key(type, *event) ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebInput::onBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->cancelAll();
  return EM_FALSE;
}

void WebInput::cancelAll() {
  sink_.event([&] { router_.cancelAll(); });
}

void WebInput::touch(int type, const EmscriptenTouchEvent& event) {
  // The fingers that changed in one browser event make one event: two fingers landing
  // together switch their pads on the same sample frame.
  sink_.event([&] {
    for (int i = 0; i < event.numTouches; ++i) {
      const EmscriptenTouchPoint& t = event.touches[i];
      if (!t.isChanged) continue;
      const Point at = toCanvas(t.clientX, t.clientY);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        router_.fingerDown(0, t.identifier, at);
      else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
        router_.fingerMoved(0, t.identifier, at);
      else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        router_.fingerUp(0, t.identifier, at);
      else
        router_.fingerCancelled(0, t.identifier);
    }
    // The event lists every touch on the page: a finger down that is not among them has ended
    // without an event of its own.
    router_.endLostFingers([&](int64_t, int64_t finger) {
      for (int i = 0; i < event.numTouches; ++i)
        if (event.touches[i].identifier == finger) return true;
      return false;
    });
  });
}

void WebInput::mouse(int type, const EmscriptenMouseEvent& event) {
  const Point at = toCanvas(event.clientX, event.clientY);
  sink_.event([&] {
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (event.button == 0) router_.mouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, at);
        break;
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        router_.mouseMoved(at);
        break;
      case EMSCRIPTEN_EVENT_MOUSELEAVE:
        router_.mouseLeft();
        break;
      default:
        break;
    }
  });
}

bool WebInput::key(int type, const EmscriptenKeyboardEvent& event) {
  // The text arrives through the invisible input instead (see typed()).
  if (event.keyCode == kComposingKeyCode) return false;
  const KeyEvent translated{static_cast<int>(event.keyCode), charCodeForKeyValue(event.key)};
  raiseKey(type == EMSCRIPTEN_EVENT_KEYDOWN, translated);
  // The page itself does nothing with keys that type (no scrolling on Space, no typing into the
  // invisible input) nor with the arrows; shortcuts and function keys stay the browser's.
  constexpr int kLeftArrow = 37, kDownArrow = 40;
  // Escape is among the keys that type (its character code is 27): kept from the browser, it
  // does not also reach the close watcher of a screen (looppads_hold_back).
  const bool arrow = translated.keyCode >= kLeftArrow && translated.keyCode <= kDownArrow;
  return (translated.charCode != 0 || arrow) && !event.ctrlKey && !event.metaKey && !event.altKey;
}

void WebInput::typed(char32_t character) {
  const KeyEvent event = keyEventForCharacter(character);
  raiseKey(true, event);
  // A deletion or a control character changes no text.
  if (character >= 32 && character != 127) sink_.event([&] { system_.textTyped(utf8(character)); });
  raiseKey(false, event);
}

void WebInput::followBack(bool screenUp) {
  if (screenUp == backHeld_) return;
  backHeld_ = screenUp;
  looppads_hold_back(screenUp ? 1 : 0);
}

void WebInput::back() {
  // The browser has taken the entry or the watcher away already. Escape goes down and up in one
  // event, so that the screen, still up between the two, does not take Back again.
  backHeld_ = false;
  const KeyEvent escape{kEscapeKeyCode, 0};
  sink_.event([&] {
    router_.key(true, escape);
    router_.key(false, escape);
  });
}

void WebInput::raiseKey(bool down, const KeyEvent& event) {
  sink_.event([&] { router_.key(down, event); });
}

}  // namespace pads

extern "C" EMSCRIPTEN_KEEPALIVE void looppads_typed(unsigned character) {
  if (pads::typedTarget) pads::typedTarget->typed(static_cast<char32_t>(character));
}

extern "C" EMSCRIPTEN_KEEPALIVE void looppads_back() {
  if (pads::typedTarget) pads::typedTarget->back();
}
