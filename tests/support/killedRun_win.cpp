/*
 * Windows cannot fork, so killed runs always report unsupported and fail.
 */
#include "tests/support/killedRun.h"

bool KilledRunSupported() { return false; }
bool RunKilledAt(std::u16string_view, const std::function<void()>&) { return false; }
