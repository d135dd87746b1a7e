// Linked into the program of the tests that stop an install at a named point of its
// transaction: the point that the environment value ORVELIN_STOP_AT names ends the
// process at once, as a power cut or the task manager would (exit code 99). The shipped
// program has no such hook.
#include <windows.h>

#include <string>

#include "install/transaction.h"

namespace {
const bool kHooked = [] {
  wchar_t point[64] = {};
  const DWORD length = GetEnvironmentVariableW(L"ORVELIN_STOP_AT", point, 64);
  if (length == 0 || length >= 64) return false;
  const std::u16string stop(reinterpret_cast<const char16_t*>(point), length);
  SetCheckpointHook([stop](std::u16string_view reached) {
    if (reached == stop) TerminateProcess(GetCurrentProcess(), 99);
  });
  return true;
}();
}  // namespace
