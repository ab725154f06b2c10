/*
 * Holds one node of the scene's tree and answers where it is, whether it shows and what runs when
 * it is touched. Positions are relative to the parent, so questions about the screen walk up the
 * parent chain.
 */
#include "platform/shared/scene/Element.h"

#include <algorithm>

#include "platform/shared/scene/Scene.h"

namespace pads {

Element::Element(Scene& scene, std::string name, ElementKind kind, Element* parent)
    : scene_(scene), name_(std::move(name)), kind_(kind), parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
  mouseEnabled_ = kind_ != ElementKind::Container;
}

bool Element::shownOnScreen() const {
  for (const Element* e = this; e; e = e->parent_)
    if (!e->visible_) return false;
  return true;
}

Rect Element::screenRect() const {
  Rect r{x_, y_, width_, height_};
  for (const Element* p = parent_; p; p = p->parent_) {
    r.x += p->x_;
    r.y += p->y_;
  }
  return r;
}

// The element joins the scene's list once, however often the area changes. Clearing the area here
// does not take it off, so code that walks the list must check touchArea().
void Element::setTouchArea(std::optional<Rect> area) {
  if (area && !touchListed_) {
    scene_.touchAreas_.push_back(this);
    touchListed_ = true;
  }
  touchArea_ = area;
}

bool Element::reaches(double x, double y) const {
  if (screenRect().contains(x, y)) return true;
  if (!touchArea_) return false;
  Rect area = *touchArea_;
  // Starts at the parent because the area is in the parent's coordinates. With the parent at x 100
  // and an area at x 10, it begins at 110 wherever the element itself has moved.
  for (const Element* p = parent_; p; p = p->parent_) {
    area.x += p->x_;
    area.y += p->y_;
  }
  return area.contains(x, y);
}

// Deselecting leaves the rest of the group alone, and an element with no group name is selected by
// itself.
void Element::setSelected(bool on) {
  selected_ = on;
  if (on && !group_.empty()) scene_.deselectGroup(*this);
}

void Element::connect(PointerEvent event, std::string name, Handler handler) {
  const bool connected = std::any_of(connections_.begin(), connections_.end(), [&](const auto& c) {
    return c.event == event && c.name == name;
  });
  if (!connected) connections_.push_back({event, std::move(name), std::move(handler)});
}

void Element::disconnect(PointerEvent event, const std::string& name) {
  std::erase_if(connections_, [&](const auto& c) { return c.event == event && c.name == name; });
}

void Element::typeText(std::string_view typed) {
  text_ += typed;
  // Run from a copy, as a handler that connects another could move the list being walked.
  std::vector<Handler> run;
  for (const auto& [name, handler] : textChanged_) run.push_back(handler);
  for (Handler& h : run) h();
}

void Element::connectTextChanged(std::string name, Handler handler) {
  const bool connected = std::any_of(textChanged_.begin(), textChanged_.end(),
                                     [&](const auto& c) { return c.first == name; });
  if (!connected) textChanged_.emplace_back(std::move(name), std::move(handler));
}

void Element::raise(PointerEvent event) {
  // Handlers may connect or disconnect while the event runs; those changes apply from the next
  // event, so run a copy of the handlers connected now.
  std::vector<Handler> run;
  for (const Connection& c : connections_)
    if (c.event == event) run.push_back(c.handler);
  for (Handler& h : run) h();
}

}  // namespace pads
