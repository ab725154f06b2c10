// A pad controller for the end-to-end tests, on a running JACK server: a client "e2e controller"
// with an output port "pads" (what the controller plays) and an input port "lights" (what the
// toy sends back). Prints "ready" once both ports are up, then each note-on it receives as
// "light <note> <velocity>", and reads commands from standard input, one a line:
//
//   note <note> <velocity>     a note-on
//   off <note>                 a note-off
//   cc <control> <value>       a control change
//   flood <count> <seconds> <note>...   <count> note-ons spread evenly over <seconds>, the
//                                       notes in turn; then prints "flooded"
//
// It ends at the end of its input.

#include <RtMidi.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void printLight(double, std::vector<unsigned char>* message, void*) {
  if (message->size() == 3 && ((*message)[0] & 0xF0) == 0x90) {
    std::printf("light %d %d\n", (*message)[1], (*message)[2]);
    std::fflush(stdout);
  }
}

}  // namespace

int main() {
  try {
    RtMidiOut out(RtMidi::UNIX_JACK, "e2e controller");
    RtMidiIn in(RtMidi::UNIX_JACK, "e2e controller");
    in.setCallback(printLight);
    out.openVirtualPort("pads");
    in.openVirtualPort("lights");
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream words(line);
      std::string command;
      int a = 0, b = 0;
      words >> command >> a >> b;
      std::vector<int> notes;
      for (int n = 0; words >> n;) notes.push_back(n);
      auto send = [&](unsigned char s, int d1, int d2) {
        const unsigned char bytes[3] = {s, static_cast<unsigned char>(d1),
                                        static_cast<unsigned char>(d2)};
        out.sendMessage(bytes, 3);
      };
      if (command == "note") {
        send(0x90, a, b);
      } else if (command == "off") {
        send(0x80, a, 0);
      } else if (command == "cc") {
        send(0xB0, a, b);
      } else if (command == "flood" && !notes.empty()) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < a; ++i) {
          send(0x90, notes[static_cast<size_t>(i) % notes.size()], 100);
          std::this_thread::sleep_until(start + std::chrono::microseconds(
                                                    static_cast<int64_t>(i) * b * 1000000 / a));
        }
        std::printf("flooded\n");
        std::fflush(stdout);
      }
    }
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "e2e controller: %s\n", e.what());
    return 1;
  }
  return 0;
}
