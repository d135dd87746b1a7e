// Shortcuts on Windows: a shell link written through the shell's link object, on the
// thread's COM apartment that the program entry opened.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "install/shortcut.h"
#include "platform/appError.h"
#include "platform/scoped_win.h"
#include "platform/wideText_win.h"

void WritePlatformShortcut(const ShortcutRequest& request) {
  ComPtr<IUnknown> object;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.Put()))) ||
      FAILED(object->QueryInterface(IID_PPV_ARGS(link.Put()))) ||
      FAILED(object->QueryInterface(IID_PPV_ARGS(file.Put()))))
    throw AppError(FillIn(ShortcutObjectUnavailable, request.LinkFile));

  // A shortcut is not worth stopping the run for: what the setters and the save answer
  // is not looked at, and a failed save leaves no link file.
  link->SetArguments(W(request.Arguments));
  link->SetDescription(W(request.Description));
  link->SetPath(W(request.Target));
  link->SetWorkingDirectory(W(request.WorkingDir));
  file->Save(W(request.LinkFile), FALSE);
}
