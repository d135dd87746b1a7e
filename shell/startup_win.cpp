// On Windows the desktop comes from the shell and the fixed paths lie on drive C:.
#include <windows.h>
#include <shlobj.h>

#include "platform/fileSystem.h"
#include "platform/wideText_win.h"
#include "shell/startup.h"

StartupEnvironment CurrentEnvironment() {
  wchar_t desktop[MAX_PATH] = {};  // a failed call leaves it empty
  SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
  return {fsys::CurrentDir(), FromW(desktop), u"C:", u""};
}
