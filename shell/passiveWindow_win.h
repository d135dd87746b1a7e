// The window of a "/passive" run: the pages' banner, one line of text and the progress
// bar, no button and no question; it shows while the unattended run works aside.
#pragma once
#include <functional>

// Shows the window, runs work aside while the window keeps answering and moving its bar,
// then closes it. What work throws reaches the caller.
void RunShowingProgress(const std::function<void()>& work, bool uninstall);
