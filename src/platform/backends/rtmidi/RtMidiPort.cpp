#include "platform/backends/rtmidi/RtMidiPort.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pads {
namespace {

// Each input's queue: 1365 notes, over a tenth of a second of a flood of 10,000 notes a second,
// and the app takes all of it at each wake-up.
constexpr size_t kQueueBytes = 4096;

}  // namespace

// One input: a controller's port, or the toy's own. The queue outlives the driver's thread,
// which the input's RtMidiIn (its last member, so destroyed first) stops.
struct RtMidiPort::Input {
  RtMidiPort* owner = nullptr;
  std::string port;
  MidiByteQueue<kQueueBytes> queue;
  MidiParser parser;
  std::unique_ptr<RtMidiIn> in;
};

struct RtMidiPort::Output {
  std::string port;
  std::unique_ptr<RtMidiOut> out;
};

namespace {

// RtMidi reports through this rather than on standard error or by throwing, once it is set.
void quietError(RtMidiError::Type, const std::string&, void*) {}
void quietJack(const char*) {}

// Whether a JACK server runs, asked without starting one. JACK's own complaints (there is no
// server to connect to) are kept off standard error from here on.
bool jackRuns(const std::string& clientName) {
  jack_set_error_function(quietJack);
  jack_set_info_function(quietJack);
  jack_status_t status{};
  jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

bool alsaSequencerOpens(const std::string& clientName) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) return false;
  try {
    RtMidiIn probe(RtMidi::LINUX_ALSA, clientName);
    return true;
  } catch (const RtMidiError&) {
    return false;
  }
}

// The index of port `name` among `midi`'s, if it is there.
template <class Midi>
std::optional<unsigned> portIndex(Midi& midi, const std::string& name) {
  const unsigned count = midi.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (midi.getPortName(i) == name) return i;
  return std::nullopt;
}

template <class Midi>
std::vector<std::string> portNames(Midi& midi) {
  std::vector<std::string> names;
  const unsigned count = midi.getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(midi.getPortName(i));
  return names;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

RtMidiPort::RtMidiPort(std::string clientName, std::function<void()> wake)
    : clientName_(std::move(clientName)), wake_(std::move(wake)) {
  // A running JACK server is where a user who runs one wants MIDI; else ALSA's sequencer.
  const char* apiName = nullptr;
  if (jackRuns(clientName_)) {
    api_ = RtMidi::UNIX_JACK;
    apiName = "JACK";
  } else if (alsaSequencerOpens(clientName_)) {
    api_ = RtMidi::LINUX_ALSA;
    apiName = "the ALSA sequencer";
  } else {
    std::fprintf(stderr,
                 "looppads: no MIDI (no JACK server, no ALSA sequencer): pad controllers are "
                 "off\n");
    return;
  }
  const auto api = static_cast<RtMidi::Api>(*api_);
  try {
    own_ = std::make_unique<Input>();
    own_->owner = this;
    own_->port = "own";
    own_->in = std::make_unique<RtMidiIn>(api, clientName_);
    own_->in->setErrorCallback(quietError);
    own_->in->setCallback(onMessage, own_.get());
    own_->in->openVirtualPort("pads in");
    ownOut_ = std::make_unique<RtMidiOut>(api, clientName_);
    ownOut_->setErrorCallback(quietError);
    ownOut_->openVirtualPort("lights out");
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "looppads: no MIDI (%s): pad controllers are off\n", e.what());
    own_.reset();
    ownOut_.reset();
    api_.reset();
    return;
  }
  std::fprintf(stderr, "looppads: MIDI through %s\n", apiName);
}

RtMidiPort::~RtMidiPort() = default;

void RtMidiPort::onMessage(double, std::vector<unsigned char>* message, void* data) {
  auto* input = static_cast<Input*>(data);
  input->queue.push(message->data(), message->size());
  input->owner->wakeApp();
}

void RtMidiPort::wakeApp() {
  if (!wakePending_.exchange(true, std::memory_order_acq_rel)) wake_();
}

bool RtMidiPort::ours(const std::string& port) const {
  // The toy's own ports (every client it opens carries its name), and ALSA's through port,
  // which only echoes what others send.
  return port.starts_with(clientName_) || port.starts_with("Midi Through");
}

std::vector<std::string> RtMidiPort::sources() {
  return portNames(*own_->in);
}

std::vector<std::string> RtMidiPort::destinations() {
  return portNames(*ownOut_);
}

void RtMidiPort::scan() {
  if (!available()) return;
  const auto api = static_cast<RtMidi::Api>(*api_);

  const std::vector<std::string> from = sources();
  std::erase_if(inputs_, [&](const std::unique_ptr<Input>& input) {
    if (listed(from, input->port)) return false;
    std::fprintf(stderr, "looppads: MIDI controller gone: %s\n", input->port.c_str());
    return true;
  });
  for (const std::string& name : from) {
    if (ours(name) || std::any_of(inputs_.begin(), inputs_.end(),
                                  [&](const auto& input) { return input->port == name; }))
      continue;
    try {
      auto input = std::make_unique<Input>();
      input->owner = this;
      input->port = name;
      input->in = std::make_unique<RtMidiIn>(api, clientName_);
      input->in->setErrorCallback(quietError);
      const auto index = portIndex(*input->in, name);
      if (!index) continue;
      input->in->setCallback(onMessage, input.get());
      input->in->openPort(*index, "pads in");
      if (!input->in->isPortOpen()) continue;
      std::fprintf(stderr, "looppads: MIDI controller connected: %s\n", name.c_str());
      inputs_.push_back(std::move(input));
    } catch (const RtMidiError&) {
      // Tried again at the next scan.
    }
  }

  const std::vector<std::string> to = destinations();
  std::erase_if(outputs_, [&](const std::unique_ptr<Output>& output) {
    return !listed(to, output->port);
  });
  bool added = false;
  for (const std::string& name : to) {
    if (ours(name) || std::any_of(outputs_.begin(), outputs_.end(),
                                  [&](const auto& output) { return output->port == name; }))
      continue;
    try {
      auto output = std::make_unique<Output>();
      output->port = name;
      output->out = std::make_unique<RtMidiOut>(api, clientName_);
      output->out->setErrorCallback(quietError);
      const auto index = portIndex(*output->out, name);
      if (!index) continue;
      output->out->openPort(*index, "lights out");
      if (!output->out->isPortOpen()) continue;
      std::fprintf(stderr, "looppads: MIDI lights connected: %s\n", name.c_str());
      outputs_.push_back(std::move(output));
      added = true;
    } catch (const RtMidiError&) {
    }
  }
  if (added) connected();
}

void RtMidiPort::drain() {
  if (!available()) return;
  // Cleared first, and before any byte is looked at (a read-modify-write, which later reads do
  // not overtake): bytes that arrive from here on wake the app again.
  wakePending_.exchange(false, std::memory_order_acq_rel);
  // At most a queue's worth from each input: under a flood the rest waits for the next wake-up,
  // so the app's frames and timers keep their turn.
  constexpr size_t kChunk = 256, kChunks = kQueueBytes / kChunk;
  uint8_t bytes[kChunk];
  bool more = false;
  auto drainInput = [&](Input& input) {
    for (size_t chunk = 0; chunk < kChunks; ++chunk) {
      const size_t count = input.queue.pop(bytes, kChunk);
      input.parser.feed(bytes, count, [this](const MidiMessage& m) { received(m); });
      if (count < kChunk) return;
    }
    more = true;
  };
  drainInput(*own_);
  for (auto& input : inputs_) drainInput(*input);
  if (more) wakeApp();
}

void RtMidiPort::send(const MidiMessage& message) {
  if (!available()) return;
  const auto bytes = midiBytes(message);
  ownOut_->sendMessage(bytes.data(), bytes.size());
  for (auto& output : outputs_) output->out->sendMessage(bytes.data(), bytes.size());
}

}  // namespace pads
