#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "install/transaction.h"
#include "tests/support/killedRun.h"

bool KilledRunSupported() { return true; }

bool RunKilledAt(std::u16string_view point, const std::function<void()>& run) {
  const std::u16string stop(point);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Nothing of the child's is undone or flushed: it ends as a killed process does.
    SetCheckpointHook([&](std::u16string_view reached) {
      if (reached == stop) ::_exit(0);
    });
    try {
      run();
    } catch (...) {}
    ::_exit(1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
