#include "platform/backends/sdl/ExitWatch.h"

#include <SDL_events.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace pads {
namespace {

// Posted by the signal handler (sem_post is safe there), taken by the watch.
sem_t asked;

void onExitSignal(int) {
  sem_post(&asked);
}

// Waits for `s`, across interruptions; with `deadline` (on the steady clock), up to then. Returns
// whether it came.
bool take(sem_t& s, const timespec* deadline) {
  for (;;) {
    if ((deadline ? sem_clockwait(&s, CLOCK_MONOTONIC, deadline) : sem_wait(&s)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

ExitWatch::ExitWatch() {
  sem_init(&asked, 0, 0);
  sem_init(&done_, 0, 0);
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // SDL leaves handlers it finds in place, so these stay the program's.
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  thread_ = std::thread([this] { watch(); });
}

ExitWatch::~ExitWatch() {
  sem_post(&done_);
  sem_post(&asked);
  thread_.join();
}

void ExitWatch::watch() {
  take(asked, nullptr);
  if (sem_trywait(&done_) == 0) return;
  // Fails harmlessly while SDL's events are not set up yet (the program is loading).
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  constexpr long kGraceNs = 500'000'000, kSecondNs = 1'000'000'000;
  deadline.tv_nsec += kGraceNs;
  if (deadline.tv_nsec >= kSecondNs) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= kSecondNs;
  }
  if (take(done_, &deadline)) return;
  static constexpr char kLine[] = "looppads: asked to end while busy: ended at once\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(0);
}

}  // namespace pads
