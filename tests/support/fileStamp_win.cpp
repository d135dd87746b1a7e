/*
 * Reads a file's last-write time and attributes through Win32: the UTC file time is split into
 * fields, then moved to the current time zone, and any failed step throws.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/textCodec.h"
#include "platform/wideText_win.h"
#include "tests/support/fileStamp.h"

FileStamp ReadFileStamp(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  SYSTEMTIME utc, local;
  if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    throw std::runtime_error("cannot examine " + Utf16ToUtf8(path));
  FileStamp stamp;
  // Milliseconds are dropped, keeping whole seconds.
  stamp.Modified = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, 0};
  stamp.ReadOnly = data.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  // Other attribute bits, such as directory, are masked out.
  stamp.DosAttributes = data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  return stamp;
}
