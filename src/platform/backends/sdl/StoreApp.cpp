/*
 * Runs xdg-mime with its standard output on a pipe and answers true when it prints anything but
 * spaces and newlines and exits with 0. Builds for other systems answer true without asking.
 */
#include "platform/backends/sdl/StoreApp.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace pads {

#if defined(__linux__) && !defined(__ANDROID__)
bool systemOpensStoreAddresses() {
  // `xdg-mime query default x-scheme-handler/market` prints the handler's desktop file, or
  // nothing when there is none.
  int out[2];
  // The child keeps just the copy that dup2 puts on its standard output, as that copy does not
  // carry the close-on-exec flag.
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("xdg-mime"), const_cast<char*>("query"),
                  const_cast<char*>("default"), const_cast<char*>("x-scheme-handler/market"),
                  nullptr};
  pid_t child = 0;
  const bool spawned = posix_spawnp(&child, "xdg-mime", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // Must come before the reading: while the parent holds a write end, read never reports the end
  // of the pipe and the loop would hang.
  close(out[1]);
  bool answer = false;
  if (spawned) {
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
      for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] != '\n' && buffer[i] != ' ') answer = true;
    int status = 0;
    waitpid(child, &status, 0);
    answer = answer && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  close(out[0]);
  return answer;
}
#else
bool systemOpensStoreAddresses() {
  return true;
}
#endif

}  // namespace pads
