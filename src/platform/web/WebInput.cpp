#include "platform/web/WebInput.h"

#include <emscripten/emscripten.h>

#include <limits>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/screen/TypedKeys.h"
#include "platform/web/WebSystemServices.h"

namespace pads {
namespace {

// The browser's key code while an input method composes or a phone keyboard types text.
constexpr unsigned long kComposingKeyCode = 229;

// Where typed() calls from the page script go: the input attached last.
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
    : scene_(scene),
      system_(system),
      sink_(sink),
      view_(view),
      pixelsPerCssPixel_(pixelsPerCssPixel) {}

WebInput::~WebInput() {
  detach();
}

void WebInput::attach(const char* canvas) {
  canvas_ = canvas;
  emscripten_set_touchstart_callback(canvas, this, true, onTouch);
  emscripten_set_touchmove_callback(canvas, this, true, onTouch);
  emscripten_set_touchend_callback(canvas, this, true, onTouch);
  emscripten_set_touchcancel_callback(canvas, this, true, onTouch);
  emscripten_set_mousedown_callback(canvas, this, true, onMouse);
  emscripten_set_mouseleave_callback(canvas, this, true, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
  typedTarget = this;
}

void WebInput::detach() {
  if (!canvas_) return;
  emscripten_set_touchstart_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_touchmove_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_touchend_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_touchcancel_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_mouseleave_callback(canvas_, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  canvas_ = nullptr;
  if (typedTarget == this) typedTarget = nullptr;
}

Point WebInput::toLayout(long clientX, long clientY) const {
  // The canvas fills the page from its top-left corner, so client and canvas coordinates agree.
  return view_.toLayout({static_cast<double>(clientX) * pixelsPerCssPixel_,
                         static_cast<double>(clientY) * pixelsPerCssPixel_});
}

EM_BOOL WebInput::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  static_cast<WebInput*>(self)->touch(type, *event);
  return EM_TRUE;  // no imitated mouse events, no scrolling or zooming
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  static_cast<WebInput*>(self)->mouse(type, *event);
  return EM_FALSE;
}

EM_BOOL WebInput::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<WebInput*>(self)->key(type, *event) ? EM_TRUE : EM_FALSE;
}

void WebInput::touch(int type, const EmscriptenTouchEvent& event) {
  // The fingers that changed in one browser event make one batch: two fingers landing
  // together switch their pads on the same sample frame.
  if (!sink_.beginEvent()) return;
  for (int i = 0; i < event.numTouches; ++i) {
    const EmscriptenTouchPoint& t = event.touches[i];
    if (!t.isChanged) continue;
    const Point p = toLayout(t.clientX, t.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      scene_.pointerDown(fingers_.press(0, t.identifier), p.x, p.y);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      if (auto id = fingers_.find(0, t.identifier)) scene_.pointerMove(*id, p.x, p.y);
    } else if (auto id = fingers_.release(0, t.identifier)) {
      scene_.pointerUp(*id, p.x, p.y);
    }
  }
  sink_.endEvent();
}

void WebInput::mouse(int type, const EmscriptenMouseEvent& event) {
  const Point p = toLayout(event.clientX, event.clientY);
  if (!sink_.beginEvent()) return;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event.button == 0 && !mouseDown_) {
        mouseDown_ = true;
        scene_.pointerDown(Scene::kMouse, p.x, p.y);
      }
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (event.button == 0 && mouseDown_) {
        mouseDown_ = false;
        scene_.pointerUp(Scene::kMouse, p.x, p.y);
      }
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (mouseDown_)
        scene_.pointerMove(Scene::kMouse, p.x, p.y);
      else
        scene_.hover(p.x, p.y);
      break;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      // A held button keeps the mouse, and a drag follows it further.
      if (!mouseDown_ && !scene_.dragged()) {
        constexpr double kFarAway = -std::numeric_limits<double>::max();
        scene_.hover(kFarAway, kFarAway);
      }
      break;
    default:
      break;
  }
  sink_.endEvent();
}

bool WebInput::key(int type, const EmscriptenKeyboardEvent& event) {
  // The text arrives through the invisible input instead (see typed()).
  if (event.keyCode == kComposingKeyCode) return false;
  const KeyEvent translated{static_cast<int>(event.keyCode), charCodeForKeyValue(event.key)};
  raiseKey(type == EMSCRIPTEN_EVENT_KEYDOWN, translated);
  // The page itself does nothing with keys that type (no scrolling on Space, no typing into the
  // invisible input) nor with the arrows; shortcuts and function keys stay the browser's.
  constexpr int kLeftArrow = 37, kDownArrow = 40;
  const bool arrow = translated.keyCode >= kLeftArrow && translated.keyCode <= kDownArrow;
  return (translated.charCode != 0 || arrow) && !event.ctrlKey && !event.metaKey && !event.altKey;
}

void WebInput::typed(char32_t character) {
  const KeyEvent event = keyEventForCharacter(character);
  raiseKey(true, event);
  // A deletion or a control character changes no text.
  if (character >= 32 && character != 127 && sink_.beginEvent()) {
    system_.textTyped(utf8(character));
    sink_.endEvent();
  }
  raiseKey(false, event);
}

void WebInput::raiseKey(bool down, const KeyEvent& event) {
  if (!sink_.beginEvent()) return;
  if (down)
    scene_.keyDown(event);
  else
    scene_.keyUp(event);
  sink_.endEvent();
}

}  // namespace pads

extern "C" EMSCRIPTEN_KEEPALIVE void looppads_typed(unsigned character) {
  if (pads::typedTarget) pads::typedTarget->typed(static_cast<char32_t>(character));
}
