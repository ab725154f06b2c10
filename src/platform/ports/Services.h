#pragma once

namespace pads {

class Scene;
class Scheduler;
class Mixer;
class Clock;
class DebugLog;
class SystemServices;
class AdService;
class MidiPort;

// The platform as the application sees it. Every backend (desktop, headless) fills one in;
// the references outlive the application object.
struct Services {
  Scene& scene;
  Scheduler& scheduler;
  Mixer& mixer;
  const Clock& clock;
  DebugLog& log;
  SystemServices& system;
  AdService& ads;
  MidiPort& midi;
};

}  // namespace pads
