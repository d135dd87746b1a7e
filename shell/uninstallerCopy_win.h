// A program cannot delete its own file while it runs. So the uninstaller that the user
// (or Apps & Features, or a deployment tool) starts runs the removal from a copy of
// itself, "Setup_Orvelin.exe" in a fresh folder of the system's temporary folder that
// only administrators and SYSTEM may use: the start-up's instance count then sees the
// removal as a copy of the setup program, once. The uninstaller waits and ends with the
// copy's exit code; the copy outlives it, deletes its file and the program folder left
// empty, then itself.
//
// The copy learns what it is from its last parameter, which names handles that the
// uninstaller let it inherit (a pipe for the exit code, the uninstaller's process and
// its program file), never a path or a process number: given by anyone else, it names
// nothing that the copy accepts.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The uninstaller started by the user: makes the copy, starts it with the same
// parameters and waits; the copy's exit code. Throws AppError, with the reason, when no
// copy can be made safely; nothing has been changed then.
int RunFromCopy();

// This process as the uninstaller's copy.
class UninstallerCopy {
public:
  // Takes the copy's parameter off the end of parameters; nothing when it is not there
  // (this is not a copy).
  static std::optional<UninstallerCopy> Take(std::vector<std::u16string>& parameters);

  UninstallerCopy(UninstallerCopy&& other) noexcept;
  UninstallerCopy(const UninstallerCopy&) = delete;
  UninstallerCopy& operator=(const UninstallerCopy&) = delete;
  ~UninstallerCopy();

  // The handles are those that the uninstaller gives: a pipe, the process that started
  // this one, and that process's program file.
  bool Valid() const;
  // The folder that holds the uninstaller's program file.
  std::u16string UninstallerFolder() const;

  // Once the removal has ended with code: tells the uninstaller, and once it has ended
  // deletes its file and the program folder left empty, where the removal took the
  // program (its Apps & Features entry is gone). Then deletes this copy and its folder,
  // at the next restart where the system keeps them.
  void Finish(int code);

private:
  UninstallerCopy(HANDLE pipe, HANDLE original, HANDLE originalFile);
  HANDLE pipe_, original_, originalFile_;
};
