/*
 * Shows the system's folder picker, opened at the nearest existing folder of a suggested path. It
 * returns the chosen folder's file-system path, or nothing when the picker cannot be created, is
 * cancelled or yields no path.
 */
#include "ui/folderDialog_win.h"

#include <shobjidl.h>

#include "platform/scoped_win.h"
#include "platform/wideText_win.h"

namespace {
// The folder itself when it exists, else the nearest parent that does.
ComPtr<IShellItem> ExistingFolder(std::u16string path) {
  ComPtr<IShellItem> item;
  while (!path.empty()) {
    const DWORD attributes = GetFileAttributesW(W(path));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        SUCCEEDED(SHCreateItemFromParsingName(W(path), nullptr, IID_PPV_ARGS(item.Put()))))
      break;
    const auto cut = path.find_last_of(u"\\/");
    // Drops the last component, so C:\A\B becomes C:\A; a path with no separator becomes empty,
    // which ends the loop with a null item.
    path.resize(cut == std::u16string::npos ? 0 : cut);
  }
  return item;
}
}  // namespace

std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string& title,
                                           const std::u16string& initialFolder) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put()))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(W(title));
  // Without an existing start folder, the dialog keeps its own default folder.
  if (ComPtr<IShellItem> start = ExistingFolder(initialFolder); start.Get()) dialog->SetFolder(start.Get());
  if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled

  ComPtr<IShellItem> chosen;
  PWSTR path = nullptr;
  if (FAILED(dialog->GetResult(chosen.Put())) || FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
    return std::nullopt;
  std::u16string result = FromW(path);
  // GetDisplayName allocates the string with the COM task allocator, so it is freed here once it
  // has been copied.
  CoTaskMemFree(path);
  return result;
}
