/*
 * Owns the tree of elements and turns raw pointer, key and frame input into element events and
 * handler calls. Every pointer entry point looks up its element through hitBy(), which picks the
 * mouse, finger or slide rule, and then raises events from that element upwards. Between calls the
 * state lives in the primary finger, the pressed and hovered elements, the slide group and the
 * drag. Handlers may call back into the scene, so several methods update that state before they
 * raise anything.
 */
#include "platform/shared/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace pads {

Scene::Scene(double width, double height) : width_(width), height_(height) {
  // The root is not entered in byName_, so find() never returns it.
  root_ = &elements_.emplace_back(*this, "", ElementKind::Container, nullptr);
  root_->setSize(width, height);
}

Element& Scene::add(std::string name, ElementKind kind, Element* parent) {
  if (name.empty() || byName_.count(name))
    throw std::invalid_argument("element name '" + name + "' is empty or used twice");
  // `name` is passed on here before the next line moves it into the map. Growing a deque at its
  // end moves no element, so the pointers in byName_ and those held by callers stay valid.
  Element& e = elements_.emplace_back(*this, name, kind, parent ? parent : root_);
  byName_.emplace(std::move(name), &e);
  drawOrder_.clear();
  return e;
}

Element* Scene::find(std::string_view name) {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

Element& Scene::require(std::string_view name) {
  Element* e = find(name);
  if (!e) throw MissingElement(name);
  return *e;
}

const std::vector<const Element*>& Scene::drawOrder() const {
  // An empty list means out of date, except when the root is alone and there is nothing to list.
  if (!drawOrder_.empty() || elements_.size() == 1) return drawOrder_;
  drawOrder_.reserve(elements_.size() - 1);
  // Children go on the stack in reverse, so the first child is popped first and its whole subtree
  // comes before its next sibling. With A (children A1, A2) and B under the root, the order is A,
  // A1, A2, B.
  std::vector<const Element*> stack(root_->children().rbegin(), root_->children().rend());
  while (!stack.empty()) {
    const Element* e = stack.back();
    stack.pop_back();
    drawOrder_.push_back(e);
    stack.insert(stack.end(), e->children().rbegin(), e->children().rend());
  }
  return drawOrder_;
}

namespace {

// Searches topmost first: later children before earlier ones, and children before the element
// itself. An invisible element hides its whole subtree. Children are tried even where the point
// lies outside their parent, and a container is never the hit itself.
Element* hitIn(Element& e, double x, double y) {
  if (!e.visible()) return nullptr;
  const auto& kids = e.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Element* hit = hitIn(**it, x, y)) return hit;
  if (e.kind() != ElementKind::Container && e.mouseEnabled() && e.reaches(x, y)) return &e;
  return nullptr;
}

// How far a point lies from a rectangle (0 inside it), squared.
double distanceSquared(const Rect& r, double x, double y) {
  // At most one of the outer terms is positive: for x 100 and w 50, a point at 90 gives 10, at 170
  // gives 20, at 120 gives 0.
  const double dx = std::max({r.x - x, 0.0, x - (r.x + r.w)});
  const double dy = std::max({r.y - y, 0.0, y - (r.y + r.h)});
  return dx * dx + dy * dy;
}

}  // namespace

Element* Scene::hitTest(double x, double y) {
  Element* hit = nullptr;
  const auto& kids = root_->children();
  for (auto it = kids.rbegin(); it != kids.rend() && !hit; ++it) hit = hitIn(**it, x, y);
  // A hit by its own rectangle stands; only a hit through a touch area is contested by its
  // neighbours.
  if (!hit || !hit->touchArea() || hit->screenRect().contains(x, y)) return hit;
  // Taken by its touch area: a neighbour whose area holds the point too may lie nearer. (One
  // whose own rectangle holds it lies under the hit.)
  double nearest = distanceSquared(hit->screenRect(), x, y);
  for (Element* other : touchAreas_) {
    if (other == hit || !other->mouseEnabled() || !other->shownOnScreen() ||
        !other->reaches(x, y) || other->screenRect().contains(x, y))
      continue;
    const double d = distanceSquared(other->screenRect(), x, y);
    // On a tie the earlier hit stays.
    if (d < nearest) {
      nearest = d;
      hit = other;
    }
  }
  return hit;
}

Element* Scene::fingerHitTest(double x, double y) {
  if (Element* hit = hitTest(x, y)) return hit;
  if (fingertip_ <= 0) return nullptr;
  Element* nearest = nullptr;
  double nearestDistance = 0;
  for (Element& e : elements_) {
    if (e.kind() == ElementKind::Container || !e.mouseEnabled() || !e.shownOnScreen()) continue;
    const Rect r = e.screenRect();
    const double w = std::max(r.w, fingertip_), h = std::max(r.h, fingertip_);
    // Grows each side up to the fingertip around the same centre; a longer side keeps its length.
    // With a fingertip of 91, an element at x 100 and 40 wide reaches from 74.5 to 165.5.
    const Rect reach{r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h};
    if (!reach.contains(x, y)) continue;
    const double d = distanceSquared(r, x, y);
    if (!nearest || d < nearestDistance) {
      nearest = &e;
      nearestDistance = d;
    }
  }
  return nearest;
}

Element* Scene::hitBy(int finger, double x, double y) {
  if (finger == kMouse) return hitTest(x, y);
  if (!slideGroup_.empty() && primaryFinger_ == finger) return slideTarget(x, y);
  return fingerHitTest(x, y);
}

// Sets no limit on the distance, so a sliding finger keeps its group however far it strays.
Element* Scene::slideTarget(double x, double y) {
  Element* nearest = nullptr;
  double nearestDistance = 0;
  for (Element& e : elements_) {
    if (e.kind() != ElementKind::Radio || e.group() != slideGroup_ || !e.mouseEnabled() ||
        !e.shownOnScreen())
      continue;
    const double d = distanceSquared(e.screenRect(), x, y);
    if (!nearest || d < nearestDistance) {
      nearest = &e;
      nearestDistance = d;
    }
  }
  return nearest;
}

void Scene::slideTo(double x, double y) {
  if (slideGroup_.empty()) return;
  Element* now = slideTarget(x, y);
  if (now && !now->selected()) now->setSelected(true);
  // The press moves along with the slide, so that pointerUp() finds target and pressed element
  // equal and raises the click.
  pressed_ = now;
}

void Scene::raiseWithAncestors(Element* target, PointerEvent event) {
  // The root gets no pointer events.
  for (Element* e = target; e && e != root_; e = e->parent()) e->raise(event);
}

void Scene::updateHover(int finger, double x, double y) {
  Element* now = hitBy(finger, x, y);
  if (now == hovered_) return;
  Element* before = hovered_;
  // Set before the events, so a handler that asks sees the new state. An ancestor shared by both
  // elements gets MouseOut and then MouseOver.
  hovered_ = now;
  if (before) raiseWithAncestors(before, PointerEvent::MouseOut);
  if (now) raiseWithAncestors(now, PointerEvent::MouseOver);
}

void Scene::moveDrag(double x, double y) {
  if (!drag_) return;
  const Rect& b = drag_->bounds;
  // The offset also absorbs the parent's position, as x is in layout units and the element's in
  // its parent's. Grabbed at 110 while at 100, the offset is -10; a pointer at 150 asks for 140,
  // which bounds from 0 to 120 hold at 120. The bounds' width and height must not be negative, or
  // std::clamp is undefined.
  drag_->element->setX(std::clamp(x + drag_->offsetX, b.x, b.x + b.w));
  drag_->element->setY(std::clamp(y + drag_->offsetY, b.y, b.y + b.h));
}

void Scene::pointerDown(int finger, double x, double y) {
  if (std::find(fingersDown_.begin(), fingersDown_.end(), finger) != fingersDown_.end()) return;
  // Only a finger that comes down alone becomes the pointer: one that joins fingers still down
  // stays a plain touch, also once the first of them has been lifted.
  const bool primary = fingersDown_.empty();
  fingersDown_.push_back(finger);
  if (primary) primaryFinger_ = finger;

  Element* target = hitBy(finger, x, y);
  if (target) raiseWithAncestors(target, PointerEvent::TouchBegin);
  if (!primary) return;
  lastPointer_ = {x, y};
  updateHover(finger, x, y);
  // The mouse events of this press go to the element the finger came down on, also when its
  // touch-begin handler has hidden it meanwhile: a button that hides itself and reveals
  // another in its place must not hand the press to the one revealed.
  pressed_ = target;
  if (pressed_) raiseWithAncestors(pressed_, PointerEvent::MouseDown);
  if (finger != kMouse && target && target->kind() == ElementKind::Radio &&
      !target->group().empty()) {
    slideGroup_ = target->group();
    // Noted before slideTo() changes the selection, so that pointerCancel() can restore it.
    slideFrom_ = nullptr;
    for (Element& e : elements_)
      if (e.kind() == ElementKind::Radio && e.group() == slideGroup_ && e.selected())
        slideFrom_ = &e;
    slideTo(x, y);
  }
}

void Scene::pointerMove(int finger, double x, double y) {
  // An empty primaryFinger_ compares unequal to every finger, so moves without a press end here
  // too.
  if (primaryFinger_ != finger) return;
  lastPointer_ = {x, y};
  moveDrag(x, y);
  slideTo(x, y);
  updateHover(finger, x, y);
}

void Scene::pointerUp(int finger, double x, double y) {
  std::erase(fingersDown_, finger);
  if (primaryFinger_ != finger) return;
  lastPointer_ = {x, y};
  moveDrag(x, y);
  slideTo(x, y);
  // Looked up while the slide group and primary finger are still set, since hitBy() needs both to
  // give the slide's button. They are cleared before any handler runs.
  Element* target = hitBy(finger, x, y);
  primaryFinger_.reset();
  slideGroup_.clear();
  Element* pressed = pressed_;
  pressed_ = nullptr;
  if (target) raiseWithAncestors(target, PointerEvent::MouseUp);
  if (target && target == pressed) {
    // Selected before the click, so that click handlers already see the new choice.
    if (target->kind() == ElementKind::Radio) target->setSelected(true);
    raiseWithAncestors(target, PointerEvent::Click);
  }
  if (finger == kMouse) {
    // Looked up again, as the handlers above may have moved or hidden elements.
    updateHover(finger, x, y);
  } else if (hovered_) {
    Element* left = hovered_;
    hovered_ = nullptr;
    raiseWithAncestors(left, PointerEvent::MouseOut);
  }
}

void Scene::pointerCancel(int finger) {
  if (std::find(fingersDown_.begin(), fingersDown_.end(), finger) == fingersDown_.end()) return;
  std::erase(fingersDown_, finger);
  if (primaryFinger_ != finger) return;
  primaryFinger_.reset();
  pressed_ = nullptr;
  drag_.reset();
  if (!slideGroup_.empty()) {
    if (slideFrom_) {
      slideFrom_->setSelected(true);
    } else {
      // No button was selected before the slide, so the group goes back to having none.
      for (Element& e : elements_)
        if (e.group() == slideGroup_) e.setSelected(false);
    }
    slideGroup_.clear();
  }
  if (finger != kMouse && hovered_) {
    Element* left = hovered_;
    hovered_ = nullptr;
    raiseWithAncestors(left, PointerEvent::MouseOut);
  }
}

void Scene::hover(double x, double y) {
  if (primaryFinger_ && *primaryFinger_ != kMouse) return;  // a touch owns the pointer
  lastPointer_ = {x, y};
  moveDrag(x, y);
  updateHover(kMouse, x, y);
}

// The drag lasts until stopDrag(), a cancel of the primary pointer or another startDrag(); a lift
// moves the element a last time but does not end it.
void Scene::startDrag(Element& element, Rect bounds) {
  // The grab offset is taken from the primary pointer's last known position, which is the
  // position of the press that starts the drag.
  drag_ = Drag{&element, bounds, 0, 0};
  if (lastPointer_) {
    drag_->offsetX = element.x() - lastPointer_->first;
    drag_->offsetY = element.y() - lastPointer_->second;
  }
}

void Scene::stopDrag() {
  drag_.reset();
}

void Scene::connectKey(KeyEventKind kind, std::string name, KeyHandler handler) {
  const bool connected =
      std::any_of(keyConnections_.begin(), keyConnections_.end(),
                  [&](const auto& c) { return c.kind == kind && c.name == name; });
  // The first handler for a kind and name stays; a second one is dropped, not swapped in.
  if (!connected) keyConnections_.push_back({kind, std::move(name), std::move(handler)});
}

void Scene::disconnectKey(KeyEventKind kind, const std::string& name) {
  std::erase_if(keyConnections_, [&](const auto& c) { return c.kind == kind && c.name == name; });
}

void Scene::keyDown(const KeyEvent& event) {
  raiseKey(KeyEventKind::Down, event);
}

void Scene::keyUp(const KeyEvent& event) {
  raiseKey(KeyEventKind::Up, event);
}

void Scene::raiseKey(KeyEventKind kind, const KeyEvent& event) {
  // Handlers are copied out first, because one of them may connect or disconnect keys and so
  // change the list being walked. One disconnected meanwhile still runs for this event.
  std::vector<KeyHandler> run;
  for (const auto& c : keyConnections_)
    if (c.kind == kind && (keyHolder_.empty() || c.name == keyHolder_)) run.push_back(c.handler);
  for (auto& h : run) h(event);
}

void Scene::connectFrame(std::string name, FrameHandler handler) {
  const bool connected = std::any_of(frameConnections_.begin(), frameConnections_.end(),
                                     [&](const auto& c) { return c.name == name; });
  if (!connected) frameConnections_.push_back({std::move(name), std::move(handler)});
}

void Scene::frameTick() {
  // The count is fixed up front, which leaves handlers connected during this frame for the next
  // one.
  const size_t connectedNow = frameConnections_.size();
  for (size_t k = 0; k < connectedNow; ++k) frameConnections_[k].handler();
}

void Scene::deselectGroup(const Element& except) {
  for (Element& e : elements_)
    if (&e != &except && e.group() == except.group()) e.setSelected(false);
}

}  // namespace pads
