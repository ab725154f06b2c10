#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "jam/JamAction.h"

namespace pads {

class Element;
class Scene;
class Scheduler;
class SystemServices;

// Sharing a jam and playing one that arrives. SHARE MY JAM (sharejam) hands the jam's link to
// the system (a share sheet, else the clipboard, which the notice jamnotice then tells of). A
// jam link the user brings, pasted into the window or the address the page was opened at, is
// read for its jam alone: a pasted one plays at once, the page's is offered with PLAY JAM
// (playjam). A link that does not play is named in the notice and the toy plays on.
// App thread only.
class JamShare {
 public:
  struct Operations {
    std::function<Jam()> jam;           // the jam so far
    std::function<void(Jam)> play;      // plays a jam from its start
    std::function<void()> closeShare;   // closes SHARE's drop-down
  };
  static constexpr int64_t kNoticeMs = 4000;
  // A notice of the link the page opened with: it is there to read once the intro has gone.
  static constexpr int64_t kOpeningNoticeMs = 10000;

  // Finds sharejam, playjam and jamnotice (throws MissingElement). `page` is the page's address
  // that links lead to.
  JamShare(Scene& scene, Scheduler& scheduler, SystemServices& system, std::string page,
           Operations operations);

  // Start-up: the offer and the notice hidden, the buttons and the system's link text connected.
  void setup();

  void sharejam();
  void playjam();
  // Text that may hold a jam link (SystemServices::onLinkText()); returns whether it did.
  bool linkText(std::string_view text, bool pasted);

  void notice(std::string text, int64_t ms = kNoticeMs);

 private:
  Scheduler& scheduler_;
  SystemServices& system_;
  const std::string page_;
  Operations operations_;
  Element& sharejam_;
  Element& playjam_;
  Element& jamnotice_;
  Jam offered_;
  uint64_t notices_ = 0;
};

}  // namespace pads
