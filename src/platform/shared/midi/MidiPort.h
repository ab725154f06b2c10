#pragma once

#include <functional>
#include <utility>

#include "platform/shared/midi/MidiMessage.h"

namespace pads {

// The pad controllers as the app sees them: the messages that arrive from every controller
// connected, news that one has connected, and messages sent to all of them. A backend turns
// its MIDI driver's input into received() and connected() calls, each inside an event of the
// app thread (AppSteps), so the app handles them as it does a touch. App thread only; nothing
// here runs on the audio thread.
class MidiPort {
 public:
  using Receive = std::function<void(const MidiMessage&)>;
  using Connect = std::function<void()>;

  virtual ~MidiPort() = default;

  // The app's handlers: a message read, and a controller that has just connected (and would
  // like the whole state of the lights).
  void listen(Receive receive, Connect connect) {
    receive_ = std::move(receive);
    connect_ = std::move(connect);
  }

  // Sends `message` to every controller connected; nothing where none is. Never waits for a
  // controller.
  virtual void send(const MidiMessage& message) = 0;

  // Whether the controllers wait for the player to let the toy use them, as a browser asks its
  // user first; then ask() starts that. Elsewhere they connect by themselves.
  virtual bool waitsForPlayer() const { return false; }
  virtual void ask() {}

  // The backend's side.
  void received(const MidiMessage& message) const {
    if (receive_) receive_(message);
  }
  void connected() const {
    if (connect_) connect_();
  }

 private:
  Receive receive_;
  Connect connect_;
};

// Where there is no MIDI: nothing arrives and what is sent goes nowhere.
class NoMidiPort final : public MidiPort {
 public:
  void send(const MidiMessage&) override {}
};

}  // namespace pads
