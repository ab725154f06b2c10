#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shared/scene/Look.h"

namespace pads {

class Scene;

enum class ElementKind { Container, Picture, Button, Radio, Text, Input };

// Pointer events an element raises. Every finger raises TouchBegin on the element under it;
// only the first finger (the mouse on a desktop) raises the mouse events.
enum class PointerEvent { TouchBegin, MouseDown, MouseUp, Click, MouseOver, MouseOut };

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

// One named screen element. Its position is relative to its parent, in layout units; the
// root sits at 0, 0. App thread only.
class Element {
 public:
  using Handler = std::function<void()>;

  Element(Scene& scene, std::string name, ElementKind kind, Element* parent);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const std::string& name() const { return name_; }
  ElementKind kind() const { return kind_; }
  Element* parent() const { return parent_; }
  const std::vector<Element*>& children() const { return children_; }

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  // Shown only when it and all its ancestors are visible.
  bool shownOnScreen() const;

  // Opacity as set; values above 1 draw fully opaque, at or below 0 fully transparent.
  double opacity() const { return opacity_; }
  void setOpacity(double o) { opacity_ = o; }
  // Whether its opacity changes from frame to frame (it follows the sound): the screen then
  // shows it on a layer of its own where it can, so that a new opacity redraws nothing.
  bool liveOpacity() const { return liveOpacity_; }
  void setLiveOpacity(bool on) { liveOpacity_ = on; }

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double x) { x_ = x; }
  void setY(double y) { y_ = y; }
  double width() const { return width_; }
  double height() const { return height_; }
  void setSize(double w, double h) {
    width_ = w;
    height_ = h;
  }
  // The element's rectangle in layout coordinates (its parents' offsets added).
  Rect screenRect() const;
  // Where a finger takes the element besides its own rectangle, for a control drawn smaller
  // than a fingertip: a rectangle in its parent's coordinates that stays put when the element
  // moves (a slider knob's whole column). The scene's hit test honours it (see Scene::hitTest).
  // No area (std::nullopt) leaves the element its own rectangle.
  void setTouchArea(std::optional<Rect> area);
  const std::optional<Rect>& touchArea() const { return touchArea_; }
  // Whether the point (layout coordinates) lies in the element's rectangle or its touch area.
  bool reaches(double x, double y) const;

  // Button look: a hand pointer over the element.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool on) { buttonMode_ = on; }
  // Whether a hovering pointer shows the hand: buttons, radio buttons and the button look.
  bool showsHand() const {
    return buttonMode_ || kind_ == ElementKind::Button || kind_ == ElementKind::Radio;
  }
  // Whether the element itself takes pointer input. Containers never do; their children may.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool on) { mouseEnabled_ = on; }

  // Radio buttons: selecting one deselects the others of its group.
  const std::string& group() const { return group_; }
  void setGroup(std::string g) { group_ = std::move(g); }
  bool selected() const { return selected_; }
  void setSelected(bool on);

  // Text of a label or input field.
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  // Input fields: the user typed `typed` into the field. It is added to the text, then the
  // text-changed handlers run in the order connected (a name connected twice runs once).
  void typeText(std::string_view typed);
  void connectTextChanged(std::string name, Handler handler);

  const Look& look() const { return look_; }
  void setLook(Look look) { look_ = std::move(look); }

  // Connects `handler` to `event` under `name`. Connecting a name already connected to that
  // event changes nothing. Handlers run in the order connected.
  void connect(PointerEvent event, std::string name, Handler handler);
  void disconnect(PointerEvent event, const std::string& name);
  // Runs the handlers of `event`. The scene calls it when routing input.
  void raise(PointerEvent event);

 private:
  struct Connection {
    PointerEvent event;
    std::string name;
    Handler handler;
  };

  Scene& scene_;
  std::string name_;
  ElementKind kind_;
  Element* parent_;
  std::vector<Element*> children_;
  bool visible_ = true;
  double opacity_ = 1;
  bool liveOpacity_ = false;
  double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::optional<Rect> touchArea_;
  bool touchListed_ = false;  // on the scene's list of elements with a touch area
  bool buttonMode_ = false;
  bool mouseEnabled_ = true;
  std::string group_;
  bool selected_ = false;
  std::string text_;
  Look look_;
  std::vector<Connection> connections_;
  std::vector<std::pair<std::string, Handler>> textChanged_;
};

}  // namespace pads
