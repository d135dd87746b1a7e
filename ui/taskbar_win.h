// The progress that a window's taskbar button shows (ITaskbarList3), behind a seam: the
// system's taskbar, or a recorder in the tests (Wine has no taskbar).
#pragma once
#include <windows.h>

class TaskbarButton {
public:
  virtual ~TaskbarButton() = default;
  virtual void SetProgress(HWND window, int permille) = 0;  // 0 to 1000
  virtual void SetError(HWND window) = 0;                   // the error state
  virtual void Clear(HWND window) = 0;                      // no progress shown
};

// The one in use: the system's taskbar unless a test has set another.
TaskbarButton& Taskbar();
// Sets the one in use (nullptr: the system's); returns the earlier one.
TaskbarButton* SetTaskbar(TaskbarButton* taskbar);
