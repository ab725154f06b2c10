/*
 * Connects jams to the share button, the play button and link text from the system. sharejam()
 * encodes the current jam into a link and hands it to the system. linkText() decodes what comes in
 * and either plays it at once or keeps it in offered_ until playjam() is clicked. Outcomes the
 * player should know of go through notice().
 */
#include "jam/JamShare.h"

#include "jam/JamLink.h"
#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"
#include "platform/shared/time/Scheduler.h"

namespace pads {

JamShare::JamShare(Scene& scene, Scheduler& scheduler, SystemServices& system, std::string page,
                   Operations operations)
    : scheduler_(scheduler),
      system_(system),
      page_(std::move(page)),
      operations_(std::move(operations)),
      sharejam_(scene.require("sharejam")),
      playjam_(scene.require("playjam")),
      jamnotice_(scene.require("jamnotice")) {}

// The callbacks capture `this`, so the object must outlive the elements' and the system's use of
// them.
void JamShare::setup() {
  playjam_.setVisible(false);
  jamnotice_.setVisible(false);
  sharejam_.connect(PointerEvent::Click, "sharejam", [this] { sharejam(); });
  playjam_.connect(PointerEvent::Click, "playjam", [this] { playjam(); });
  system_.onLinkText(
      [this](std::string_view text, bool pasted) { return linkText(text, pasted); });
}

void JamShare::sharejam() {
  operations_.closeShare();
  const Jam jam = operations_.jam();
  if (jam.empty()) {
    notice("Play some pads first: no jam to share yet.");
    return;
  }
  switch (system_.shareLink(jamLink(page_, jam))) {
    case SystemServices::Shared::Sheet:
      return;
    case SystemServices::Shared::Copied:
      notice("Jam link copied. Paste it to a friend!");
      return;
    case SystemServices::Shared::Failed:
      notice("The jam link could not be copied.");
      return;
  }
}

void JamShare::playjam() {
  playjam_.setVisible(false);
  // The offer is good for one click: the button is hidden first, and clear() gives the moved-from
  // jam a known empty state.
  operations_.play(std::move(offered_));
  offered_.clear();
}

// Returns whether the text held a jam link at all, so a damaged one still counts as handled. A bad
// link leaves an earlier offer in place.
bool JamShare::linkText(std::string_view text, bool pasted) {
  const JamInText found = findJam(text);
  if (!found.found) return false;
  DecodedJam decoded = decodeJam(found.code);
  if (!decoded.ok()) {
    notice(jamFaultMessage(decoded.fault), pasted ? kNoticeMs : kOpeningNoticeMs);
  } else if (pasted) {
    notice("Playing the jam from the link.");
    operations_.play(std::move(decoded.jam));
  } else {
    offered_ = std::move(decoded.jam);
    playjam_.setVisible(true);
  }
  return true;
}

void JamShare::notice(std::string text, int64_t ms) {
  jamnotice_.setText(std::move(text));
  jamnotice_.setVisible(true);
  // A later notice keeps its own time on screen.
  const uint64_t shown = ++notices_;
  // If a second notice appears before the first one's timer fires, that timer finds 1 against 2
  // and leaves the text up.
  scheduler_.defer(ms, [this, shown] {
    if (shown == notices_) jamnotice_.setVisible(false);
  });
}

}  // namespace pads
