#pragma once

#include <semaphore.h>

#include <thread>

namespace pads {

// Honours an exit request from outside (SIGTERM, SIGINT) within a second, whatever the main
// thread is doing. The request becomes SDL's quit event, which the main loop takes as a closed
// window; if the program has not ended half a second later (it was still loading, or busy), it
// ends there and then with code 0, saying so on standard error. Holds the two signals from making
// until the program ends; make it once, on the main thread, before anything slow.
class ExitWatch {
 public:
  ExitWatch();
  // The program ended by itself: the watch lets go.
  ~ExitWatch();
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

 private:
  void watch();

  sem_t done_;
  std::thread thread_;
};

}  // namespace pads
