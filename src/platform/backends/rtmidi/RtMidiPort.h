#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/rtmidi/MidiControllers.h"
#include "platform/shared/midi/MidiByteQueue.h"
#include "platform/shared/midi/MidiParser.h"

class RtMidiIn;
class RtMidiOut;

namespace pads {

// Pad controllers on the desktop, through RtMidi: a running JACK server's MIDI, else ALSA's
// sequencer, else none (said once on standard error; the toy plays on without). The toy opens
// an input and an output of its own, which other programs may connect to, and connects itself
// to every controller's ports present (scan(), a first time at start and then every second) and
// to those that appear later; a controller's ports that are gone are let go.
//
// Threads: the driver's threads (one per input) only copy each message into the input's
// bounded lock-free queue (MidiByteQueue; a message that does not fit is dropped) and, when no
// wake-up is pending yet, call `wake`, which must be safe to call from any thread. Everything
// else runs on the app thread: scan(), drain(), send(). Nothing here touches the audio thread.
class RtMidiPort final : public MidiControllers {
 public:
  // Picks the API and opens the toy's own ports (clients and ports are named after
  // `clientName`; ports of that name are never taken for a controller's).
  RtMidiPort(std::string clientName, std::function<void()> wake);
  ~RtMidiPort() override;
  RtMidiPort(const RtMidiPort&) = delete;
  RtMidiPort& operator=(const RtMidiPort&) = delete;

  // False where there is no MIDI: then scan() and drain() do nothing.
  bool available() const { return api_.has_value(); }

  // App thread, inside an event: connects to the controllers' ports that have appeared and lets
  // go of those that have gone; when an output was connected, tells the app (connected()).
  // Costs a look at the driver's port list, and a few ms for each port opened.
  void scan() override;
  // App thread, inside an event: reads every byte that has arrived and hands each message to
  // the app (received()), input by input. Allocates nothing.
  void drain() override;
  void send(const MidiMessage& message) override;

 private:
  struct Input;
  struct Output;

  static void onMessage(double, std::vector<unsigned char>* message, void* input);
  std::vector<std::string> sources();
  std::vector<std::string> destinations();
  bool ours(const std::string& port) const;
  void wakeApp();

  std::string clientName_;
  std::function<void()> wake_;
  std::optional<int> api_;  // RtMidi::Api
  std::atomic<bool> wakePending_{false};
  std::unique_ptr<Input> own_;            // the toy's own input
  std::unique_ptr<RtMidiOut> ownOut_;     // the toy's own output
  std::vector<std::unique_ptr<Input>> inputs_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace pads
