#pragma once

#include "pads/PadBank.h"

namespace pads {

// The volume view: one vertical slider over each pad. It is open exactly while its opening
// button vcontrol is hidden; only stop-all closes it. Its handlers only move knobs and light
// highlights: the frame update turns knob positions into volumes.
// App thread only.
class VolumeView {
 public:
  // Finds vcontrol, covers, logohead and promoter2 (throws MissingElement).
  VolumeView(Scene& scene, PadBank& bank);

  // True once the view has been opened; never cleared.
  bool adis3 = false;

  bool open() const { return !vcontrol_.visible(); }

  // Start-up: hide every slider part and lit layer (the view starts closed); give the knobs
  // the button look; set each knob's drag range, its touch area (its slider's whole column,
  // at least a fingertip each way: a finger that comes down anywhere there grabs the knob,
  // which then follows it from where it stood) and connect its handlers.
  void hideSliders();
  void setupKnobs();

  // Opens the view: adis3 set, the logo and the other controls of the closed view hidden,
  // every slider part and lit layer shown. The app connects vcontrol to it and then moves the
  // ad banner out of the way.
  void showVolume();
  // The closing half of stop-all: the opening button and the covers back, every slider part
  // and lit layer hidden.
  void showClosedControls();

  void startdragvolume(int pad);
  void stopdrag(int pad);
  void highlight(int pad);
  void stopdrager(int pad);

 private:
  void setSlidersVisible(bool visible);

  Scene& scene_;
  PadBank& bank_;
  Element& vcontrol_;
  Element& covers_;
  Element& logohead_;
  Element& promoter2_;
};

}  // namespace pads
