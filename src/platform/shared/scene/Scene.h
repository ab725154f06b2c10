#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/shared/scene/Element.h"

namespace pads {

// The layout lacks an element the program needs. what() names the element.
class MissingElement : public std::runtime_error {
 public:
  explicit MissingElement(std::string_view name)
      : std::runtime_error("the layout lacks the element '" + std::string(name) + "'") {}
};

// A key event of the whole app: the key code in the legacy DOM numbering (A is 65, Enter 13,
// ';' 186) and the character code typed (Unicode, Shift applied; 0 when none).
struct KeyEvent {
  int keyCode = 0;
  unsigned charCode = 0;
};

// The 2D scene of named elements laid out by the designer, and the routing of input into it.
// Backends feed pointer and key input in layout units; the scene raises the element events:
//
// - Every finger raises TouchBegin on the topmost element under it that takes pointer input.
// - The first finger down while no other is down is the primary pointer (on a desktop: the
//   mouse). Only it raises MouseDown, MouseUp, Click (up over the element that got the down),
//   MouseOver and MouseOut, and only it drags.
// - An event goes to the element hit and then up through its ancestors.
// - A click on a radio button selects it.
// - A finger (not the mouse) pressed on a radio button slides along its group, as a phone's
//   segmented control does: while it is down, the button of the group nearest to it is selected
//   and takes its events (over, out, up), and lifting it clicks the button it was nearest to. A
//   row of buttons too narrow for a fingertip each so works as one control a fingertip tall.
// - A cancelled pointer (the system took the touch, or its lift was lost) ends and acts on
//   nothing: no MouseUp, no Click, its drag ends and its slide gives the group back the button
//   selected before it; a finger's hover ends with MouseOut, as at a lift.
//
// App thread only. Routing allocates nothing but the handler lists of pointer events.
class Scene {
 public:
  using FrameHandler = std::function<void()>;
  using KeyHandler = std::function<void(const KeyEvent&)>;

  Scene(double width, double height);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  double width() const { return width_; }
  double height() const { return height_; }
  Element& root() { return *root_; }
  const Element& root() const { return *root_; }

  // Adds an element as the last (topmost) child of `parent` (the root when null). Names are
  // unique; adding a name twice throws std::invalid_argument.
  Element& add(std::string name, ElementKind kind, Element* parent = nullptr);
  Element* find(std::string_view name);
  // The element named `name`; throws MissingElement when the layout lacks it.
  Element& require(std::string_view name);
  // All elements but the root, parents before children, in drawing order. Worked out once
  // after the elements change, so a frame that reads it allocates nothing.
  const std::vector<const Element*>& drawOrder() const;

  // Pointer input, in layout units. `finger` identifies a touch point; a desktop mouse is the
  // finger kMouse, which keeps hovering after its button is released (a touch finger does not).
  static constexpr int kMouse = -1;
  void pointerDown(int finger, double x, double y);
  void pointerMove(int finger, double x, double y);
  void pointerUp(int finger, double x, double y);
  // The pointer ends without acting (see above); a finger that is not down is ignored.
  void pointerCancel(int finger);
  // A desktop mouse moving with no button down: hover only (over and out).
  void hover(double x, double y);
  // The topmost element under a point that takes pointer input, if any. An element's touch
  // area counts as the element (Element::setTouchArea), below what is drawn above it; where
  // the touch areas of several elements hold the point, the one whose own rectangle lies
  // nearest takes it (neighbouring knobs split the space between them).
  Element* hitTest(double x, double y);
  // What a finger (not the mouse) at a point takes: the hit test's element; where that finds
  // none, the element that takes input whose rectangle, grown to a fingertip square around its
  // centre, holds the point, the nearest of them where several do. A control drawn smaller
  // than a fingertip so reaches into the free space around it, never into another element.
  Element* fingerHitTest(double x, double y);
  // The fingertip, in layout units; 0 (the default) grows nothing.
  void setFingertip(double size) { fingertip_ = size; }
  // A fingertip in this layout's units: 44 CSS px (9 mm) on the smallest phone the layout is
  // drawn for, which tools/make_layout.py lays the controls out for. The layout file gives it;
  // one that does not has the desktop layout's, kLayoutFingertip.
  double layoutFingertip() const { return layoutFingertip_; }
  void setLayoutFingertip(double size) { layoutFingertip_ = size; }
  // The desktop layout's fingertip: 44 CSS px on a 6.1-inch phone held across (844 x 390 CSS
  // px), whose 390 CSS px of height show the layout's 800 units: 44 / (390 / 800) = 90.3.
  static constexpr double kLayoutFingertip = 91;
  // The element under the primary pointer (for the hand cursor), if any.
  const Element* hovered() const { return hovered_; }

  // Dragging: the element follows the primary pointer, keeping the offset at which it was
  // grabbed, its position held inside `bounds` (in its parent's coordinates). Starting a drag
  // ends any other.
  void startDrag(Element& element, Rect bounds);
  void stopDrag();
  const Element* dragged() const { return drag_ ? drag_->element : nullptr; }

  // Key events of the whole app.
  enum class KeyEventKind { Down, Up };
  void connectKey(KeyEventKind kind, std::string name, KeyHandler handler);
  void disconnectKey(KeyEventKind kind, const std::string& name);
  void keyDown(const KeyEvent& event);
  void keyUp(const KeyEvent& event);
  // While keys are held by `name` (a screen over the app, such as a full-screen ad), key events
  // go to the handlers of that name only; release gives them back to all.
  void holdKeys(std::string name) { keyHolder_ = std::move(name); }
  void releaseKeys() { keyHolder_.clear(); }
  bool keysHeld() const { return !keyHolder_.empty(); }

  // The once-per-frame event of the root element. A handler connected while a frame runs runs
  // from the next frame on.
  void connectFrame(std::string name, FrameHandler handler);
  void frameTick();

 private:
  friend class Element;
  struct Drag {
    Element* element;
    Rect bounds;
    double offsetX, offsetY;
  };
  struct KeyConnection {
    KeyEventKind kind;
    std::string name;
    KeyHandler handler;
  };
  struct FrameConnection {
    std::string name;
    FrameHandler handler;
  };

  void raiseWithAncestors(Element* target, PointerEvent event);
  void updateHover(int finger, double x, double y);
  Element* hitBy(int finger, double x, double y);
  // The radio button of the sliding finger's group nearest to a point, if one is shown.
  Element* slideTarget(double x, double y);
  void moveDrag(double x, double y);
  // Selects the slide target of the point and hands it the press (no slide: nothing).
  void slideTo(double x, double y);
  void deselectGroup(const Element& except);

  double width_, height_;
  std::deque<Element> elements_;  // stable addresses; elements_[0] is the root
  Element* root_;
  std::unordered_map<std::string, Element*> byName_;
  mutable std::vector<const Element*> drawOrder_;  // empty until asked for after a change

  std::optional<int> primaryFinger_;
  std::optional<std::pair<double, double>> lastPointer_;  // the primary pointer's position
  std::vector<int> fingersDown_;
  Element* pressed_ = nullptr;
  Element* hovered_ = nullptr;
  std::string slideGroup_;  // the radio group the primary finger slides along; empty: none
  Element* slideFrom_ = nullptr;  // the group's button selected when the slide began, if any
  std::optional<Drag> drag_;
  std::vector<Element*> touchAreas_;  // the elements that have or have had a touch area
  double fingertip_ = 0;
  double layoutFingertip_ = kLayoutFingertip;

  void raiseKey(KeyEventKind kind, const KeyEvent& event);

  std::vector<KeyConnection> keyConnections_;
  std::string keyHolder_;                         // empty: nobody holds the keys
  std::deque<FrameConnection> frameConnections_;  // stable: a handler may connect another
};

}  // namespace pads
