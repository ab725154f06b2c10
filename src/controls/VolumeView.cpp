#include "controls/VolumeView.h"

#include <algorithm>
#include <optional>

namespace pads {
namespace {

// Room around a slider's column that still takes its knob.
constexpr double kColumnMargin = 10;

// Where a finger takes a knob: the column it travels (its groove, down to the knob's lowest
// place) as wide as its pad, with a margin, at least a fingertip each way, kept on the screen.
// Neighbouring columns overlap by their margins and split between their knobs (Scene::hitTest).
// In the knob's parent's coordinates, like the groove's.
Rect knobTouchArea(const Element& knob, const Element& groove, const Element& pad,
                   const Scene& scene) {
  const Rect padRect = pad.screenRect();
  const Rect parent = knob.parent() ? knob.parent()->screenRect() : Rect{};
  const double padLeft = padRect.x - parent.x, padRight = padLeft + padRect.w;
  const double left = std::min({knob.x(), groove.x(), padLeft});
  const double right = std::max({knob.x() + knob.width(), groove.x() + groove.width(), padRight});
  const double top = groove.y(), bottom = groove.y() + groove.height() + knob.height();
  const double w = std::max(right - left + 2 * kColumnMargin, scene.layoutFingertip());
  const double h = std::max(bottom - top + 2 * kColumnMargin, scene.layoutFingertip());
  Rect area{(left + right - w) / 2, (top + bottom - h) / 2, w, h};
  area.x = std::clamp(area.x, -parent.x, std::max(-parent.x, scene.width() - parent.x - w));
  area.y = std::clamp(area.y, -parent.y, std::max(-parent.y, scene.height() - parent.y - h));
  return area;
}

// Where a finger takes a pad while its slider shows: the pad, and beyond its edge on the side its
// knob leaves free, as far as the knob's touch area takes of it, so that a fingertip's height of
// the pad stays a toggle. In the pad's parent's coordinates.
std::optional<Rect> padTouchArea(const Element& pad, const Element& knob, const Scene& scene) {
  const Rect p = pad.screenRect();
  Rect k = *knob.touchArea();
  const Rect knobParent = knob.parent() ? knob.parent()->screenRect() : Rect{};
  k.x += knobParent.x;
  k.y += knobParent.y;
  const bool knobAbove = k.y + k.h / 2 < p.y + p.h / 2;
  const double kept =
      knobAbove ? p.y + p.h - std::max(p.y, k.y + k.h) : std::min(p.y + p.h, k.y) - p.y;
  const double more = scene.layoutFingertip() - kept;
  if (more <= 0) return std::nullopt;
  const Rect padParent = pad.parent() ? pad.parent()->screenRect() : Rect{};
  return Rect{p.x - padParent.x, p.y - padParent.y - (knobAbove ? 0 : more), p.w, p.h + more};
}

// Handler names carry the pad number from pad 2 on, as the knobs do.
std::string handlerName(const char* base, int pad) {
  return pad == 1 ? std::string(base) : padElementName(base, pad);
}

}  // namespace

VolumeView::VolumeView(Scene& scene, PadBank& bank)
    : scene_(scene),
      bank_(bank),
      vcontrol_(scene.require("vcontrol")),
      covers_(scene.require("covers")),
      logohead_(scene.require("logohead")),
      promoter2_(scene.require("promoter2")) {}

void VolumeView::hideSliders() {
  setSlidersVisible(false);
}

void VolumeView::setSlidersVisible(bool visible) {
  // Part by part across all pads: every knob, then every groove, l, lit layer and x.
  auto& pads = bank_.all();
  for (Pad& p : pads) p.knob->setVisible(visible);
  for (Pad& p : pads) p.groove->setVisible(visible);
  for (Pad& p : pads) p.l->setVisible(visible);
  for (Pad& p : pads) p.g->setVisible(visible);
  for (Pad& p : pads) p.x->setVisible(visible);
  for (Pad& p : pads)
    p.happer->setTouchArea(visible && p.knob->touchArea() ? padTouchArea(*p.happer, *p.knob, scene_)
                                                          : std::nullopt);
}

void VolumeView::setupKnobs() {
  for (Pad& p : bank_.all()) p.knob->setButtonMode(true);
  for (Pad& p : bank_.all()) {
    const Element& groove = *p.groove;
    p.myvolumebounds = Rect{groove.x(), groove.y(), 0.01, groove.height()};
    const int n = p.number;
    Element& knob = *p.knob;
    knob.setTouchArea(knobTouchArea(knob, groove, *p.happer, scene_));
    knob.connect(PointerEvent::MouseDown, handlerName("startdragvolume", n),
                 [this, n] { startdragvolume(n); });
    knob.connect(PointerEvent::MouseOut, handlerName("stopdrag", n), [this, n] { stopdrag(n); });
    knob.connect(PointerEvent::MouseUp, handlerName("stopdrag", n), [this, n] { stopdrag(n); });
    knob.connect(PointerEvent::MouseOver, handlerName("highlight", n), [this, n] { highlight(n); });
    knob.connect(PointerEvent::MouseOut, handlerName("stopdrager", n),
                 [this, n] { stopdrager(n); });
  }
}

void VolumeView::showVolume() {
  adis3 = true;
  logohead_.setVisible(false);
  vcontrol_.setVisible(false);
  promoter2_.setVisible(false);
  setSlidersVisible(true);
  covers_.setVisible(false);
}

void VolumeView::showClosedControls() {
  vcontrol_.setVisible(true);
  promoter2_.setVisible(true);
  covers_.setVisible(true);
  hideSliders();
}

void VolumeView::startdragvolume(int pad) {
  Pad& p = bank_.pad(pad);
  scene_.startDrag(*p.knob, p.myvolumebounds);
}

void VolumeView::stopdrag(int /*pad*/) {
  scene_.stopDrag();
}

void VolumeView::highlight(int pad) {
  bank_.pad(pad).dapper->setOpacity(1);
}

void VolumeView::stopdrager(int pad) {
  bank_.pad(pad).dapper->setOpacity(0);
}

}  // namespace pads
