// A run killed at a named point of the install transaction, as a power cut or the task
// manager would end it: natively in a child process, which ends there without undoing
// anything. Where processes cannot be forked (Windows), Supported() is false; the
// end-to-end tests kill the real program there.
#pragma once
#include <functional>
#include <string_view>

bool KilledRunSupported();
// Runs run in a child process that ends at once when the transaction reaches point;
// true when it ended there.
bool RunKilledAt(std::u16string_view point, const std::function<void()>& run);
