// Outside Windows the fixed system paths start at the file-system root and the desktop
// is the usual folder of the home.
#include <cstdlib>

#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/startup.h"

StartupEnvironment CurrentEnvironment() {
  const char* home = std::getenv("HOME");
  return {fsys::CurrentDir(), home ? Utf8ToUtf16(home) + u"/Desktop" : u"", u"", u""};
}
