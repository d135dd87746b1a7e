// What a screen reader is told of a change that it would not find by itself (a status
// text that changed where the focus is not), behind a seam: the system's accessibility
// events, or a recorder in the tests.
#pragma once
#include <windows.h>

#include <string_view>

class ScreenReaderNotice {
public:
  virtual ~ScreenReaderNotice() = default;
  // The text to be read now; source is the control that shows it.
  virtual void Announce(HWND source, std::u16string_view text) = 0;
};

// The one in use: the system's unless a test has set another.
ScreenReaderNotice& ScreenReader();
// Sets the one in use (nullptr: the system's); returns the earlier one.
ScreenReaderNotice* SetScreenReader(ScreenReaderNotice* notice);
