/*
 * Creates symbolic and hard links with POSIX calls on UTF-8 paths, reporting any failure as false.
 */
#include <unistd.h>

#include "platform/textCodec.h"
#include "tests/support/fileLink.h"

bool MakeLink(const std::u16string& link, const std::u16string& target) {
  // Target first, link second.
  return ::symlink(Utf16ToUtf8(target).c_str(), Utf16ToUtf8(link).c_str()) == 0;
}

bool MakeHardLink(const std::u16string& link, const std::u16string& target) {
  return ::link(Utf16ToUtf8(target).c_str(), Utf16ToUtf8(link).c_str()) == 0;
}
