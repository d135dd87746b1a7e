// The uninstaller that the installation leaves in the program folder, as Windows and the
// deployment tools start it through the Apps & Features entry, after the downloaded
// setup program has gone: the uninstall page or the unattended removal, from a copy in
// the system's temporary folder, and nothing of it left behind.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/wideText_win.h"
#include "system/clsSystem.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/journeys.h"
#include "tests/support/winTestSupport_win.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
const std::u16string kUninstaller = kInstallDir + u"\\Desinstallation_Orvelin.exe";
const std::u16string kEntry = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin";
const std::u16string kDownloads = u"C:\\Téléchargements";
const std::u16string kLog = kDownloads + u"\\désinstallation.log";

std::u16string SystemTemp() {
  wchar_t windows[MAX_PATH] = {};
  GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return FromW(windows) + u"\\Temp";
}

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() &&
         CompareStringOrdinal(W(text.substr(0, prefix.size())), -1, W(prefix), -1, TRUE) == CSTR_EQUAL;
}

std::u16string EntryText(const std::u16string& name) {
  const auto value = ReadRaw(RegRoot::LocalMachine, kEntry, name);
  if (!value || value->Type != REG_SZ) return u"<none>";
  std::u16string text(reinterpret_cast<const char16_t*>(value->Data.data()), value->Data.size() / 2);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

// The running processes with this file name, and where each one's program file lies.
struct Running {
  DWORD Id = 0;
  std::u16string Image;
};
std::vector<Running> ProcessesNamed(const std::u16string& name) {
  std::vector<Running> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, W(name)) != 0) continue;
    Running process{entry.th32ProcessID, u""};
    if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID)) {
      wchar_t image[MAX_PATH * 2] = {};
      DWORD size = MAX_PATH * 2;
      if (QueryFullProcessImageNameW(h, 0, image, &size)) process.Image = FromW(image, size);
      CloseHandle(h);
    }
    found.push_back(process);
  }
  CloseHandle(snapshot);
  return found;
}

// The uninstaller and its copies, which run from the system's temporary folder (not a
// setup program that a test starts).
std::vector<Running> UninstallerProcesses() {
  std::vector<Running> found = ProcessesNamed(u"Desinstallation_Orvelin.exe");
  for (const Running& process : ProcessesNamed(u"Setup_Orvelin.exe"))
    if (StartsWith(process.Image, SystemTemp() + u"\\Orvelin-")) found.push_back(process);
  return found;
}

bool UninstallerEnded() { return UninstallerProcesses().empty(); }

// The copy that runs the removal: the one Setup_Orvelin.exe, which runs from a folder of
// its own in the system's temporary folder; 0 when none comes.
DWORD CopyOfTheUninstaller() {
  DWORD id = 0;
  WaitUntil([&] {
    const auto copies = ProcessesNamed(u"Setup_Orvelin.exe");
    if (copies.size() != 1) return false;
    EXPECT_TRUE(StartsWith(copies[0].Image, SystemTemp() + u"\\Orvelin-")) << Narrow(copies[0].Image);
    id = copies[0].Id;
    return true;
  });
  return id;
}

// The folders of the uninstaller's copies in the system's temporary folder.
std::vector<std::u16string> CopyFolders() {
  std::vector<std::u16string> folders;
  for (const std::u16string& name : FolderEntries(SystemTemp()))
    if (StartsWith(name, u"Orvelin-")) folders.push_back(name);
  return folders;
}

// Those of the copies' folders, and of what they hold, that the system will not delete at
// its next restart (MoveFileEx's delayed deletions, each path followed by its end).
std::vector<std::u16string> LeftForGood() {
  const auto value = ReadRaw(RegRoot::LocalMachine, u"System\\CurrentControlSet\\Control\\Session Manager",
                             u"PendingFileRenameOperations");
  const std::u16string pending =
      value ? std::u16string(reinterpret_cast<const char16_t*>(value->Data.data()), value->Data.size() / 2) : u"";
  const auto scheduled = [&](const std::u16string& path) {
    return pending.find(u"\\" + path + std::u16string(1, u'\0')) != std::u16string::npos;
  };
  std::vector<std::u16string> left;
  for (const std::u16string& folder : CopyFolders()) {
    if (!scheduled(folder)) left.push_back(folder);
    for (const std::u16string& inside : FolderEntries(SystemTemp() + u"\\" + folder))
      if (!scheduled(folder + u"\\" + inside)) left.push_back(folder + u"\\" + inside);
  }
  return left;
}

// Runs a command line as Apps & Features and deployment tools do (the program and its
// parameters in one text), to its end; its exit code. Every window that a program of
// the uninstaller shows meanwhile is counted in windows.
std::optional<DWORD> RunCommand(const std::u16string& command, std::vector<std::u16string>& windows) {
  std::u16string line = command;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, FALSE, 0, nullptr,
                      W(kDownloads), &start, &started))
    return std::nullopt;
  CloseHandle(started.hThread);
  std::optional<DWORD> code;
  WaitUntil(
      [&] {
        for (const Running& process : UninstallerProcesses())
          for (HWND window : VisibleWindows(process.Id)) windows.push_back(TextOf(window));
        if (WaitForSingleObject(started.hProcess, 0) != WAIT_OBJECT_0) return false;
        DWORD exit = 0;
        GetExitCodeProcess(started.hProcess, &exit);
        code = exit;
        return true;
      },
      kRunLimit);
  CloseHandle(started.hProcess);
  return code;
}

class Uninstaller : public CleanMachine {
protected:
  // Orvelin installed quietly by a setup program downloaded into a folder of the user's,
  // which is then deleted: the uninstaller must do without it.
  void SetUp() override {
    CleanMachine::SetUp();
    RemoveTree(kDownloads);
    ASSERT_TRUE(CreateDirectoryW(W(kDownloads), nullptr));
    const std::u16string downloaded = kDownloads + u"\\Setup_Orvelin.exe";
    ASSERT_TRUE(CopyFileW(W(Settings().Program), W(downloaded), TRUE));
    {
      SetupProcess setup(u"/quiet", downloaded);
      ASSERT_EQ(setup.WaitExit(kRunLimit), std::optional<DWORD>(0));
    }
    ASSERT_TRUE(DeleteFileW(W(downloaded)));
    ASSERT_NO_FATAL_FAILURE(ExpectProgramInstalled(kInstallDir));
    copiesBefore_ = CopyFolders();
  }
  void TearDown() override { RemoveTree(kDownloads); }

  // The program, its links and keys, its folder and its uninstaller gone; the copy ended
  // and its folder deleted, or left to the next restart.
  void ExpectRemovedWithoutTrace() {
    EXPECT_TRUE(WaitUntil(UninstallerEnded, kRunLimit)) << "the copy outlives the uninstaller, then ends";
    EXPECT_FALSE(Exists(kInstallDir)) << "the program folder, with the uninstaller";
    EXPECT_FALSE(KeyPresent(RegRoot::LocalMachine, kEntry)) << "the Apps & Features entry";
    EXPECT_FALSE(MachineKeyPresent());
    EXPECT_FALSE(UserKeyPresent());
    EXPECT_FALSE(Exists(kMenuDir));
    EXPECT_FALSE(Exists(DesktopLink()));
    ExpectNoStrayCopy();
  }

  // Each copy's file and folder are deleted, or listed for deletion at the next restart,
  // and go with it: Wine's restart (wineboot -r) deletes them as Windows does when it
  // starts.
  void ExpectNoStrayCopy() {
    std::vector<std::u16string> left;
    for (const std::u16string& path : LeftForGood()) {
      const std::u16string folder = path.substr(0, path.find(u'\\'));
      if (std::find(copiesBefore_.begin(), copiesBefore_.end(), folder) == copiesBefore_.end()) left.push_back(path);
    }
    EXPECT_TRUE(left.empty()) << Narrow(left.empty() ? u"" : left[0]);
    Process restart(u"wineboot.exe", u"-r", u"");
    EXPECT_EQ(restart.WaitExit(kRunLimit), std::optional<DWORD>(0));
    EXPECT_TRUE(CopyFolders() == copiesBefore_) << "after the restart";
  }

private:
  std::vector<std::u16string> copiesBefore_;
};

// « Désinstaller » in Apps & Features, as Wine's own uninstaller does it (it runs the
// entry's UninstallString and waits): the uninstall page at once, from the copy, which
// removes the program and, once the uninstaller has ended, the uninstaller and the
// program folder too.
TEST_F(Uninstaller, AppsAndFeaturesOpensTheUninstallPage) {
  Process appsAndFeatures(u"uninstaller.exe", u"--remove Orvelin", SystemTemp());
  ASSERT_TRUE(appsAndFeatures.Started());
  const DWORD copy = CopyOfTheUninstaller();
  ASSERT_NE(copy, 0u);
  HWND page = WaitForWindow(copy, kUninstallCaption);
  ASSERT_TRUE(page);
  EXPECT_FALSE(WaitForWindow(copy, InstallCaption(), 0)) << "never the welcome page";
  EXPECT_EQ(ProcessesNamed(u"Desinstallation_Orvelin.exe").size(), 1u) << "the uninstaller waits for its copy";
  EXPECT_TRUE(IsChecked(Control(page, cbInstProg)));
  EXPECT_FALSE(IsChecked(Control(page, cbInstDoss)));
  ASSERT_TRUE(Click(Control(page, btnUninst)));
  EXPECT_EQ(AnswerBox(copy, u"Avertissement", u"OK", kRunLimit),
            std::optional<std::u16string>(u"Désinstallation terminée."));
  EXPECT_TRUE(appsAndFeatures.WaitExit(kRunLimit));
  ExpectRemovedWithoutTrace();
  ExpectProjectsInstalled(kProjDir);
}

// The uninstall page left without removing anything ("< Précédent", as a user started
// the uninstaller without parameters): the program and its uninstaller stay, with the
// entry that points at it; only the copy goes.
TEST_F(Uninstaller, LeftWithoutRemovingKeepsTheUninstaller) {
  Process uninstaller(kUninstaller, u"", kInstallDir);
  const DWORD copy = CopyOfTheUninstaller();
  ASSERT_NE(copy, 0u);
  HWND page = WaitForWindow(copy, kUninstallCaption);
  ASSERT_TRUE(page);
  ASSERT_TRUE(Click(Control(page, btnPrec)));
  EXPECT_EQ(uninstaller.WaitExit(kRunLimit), std::optional<DWORD>(0));
  EXPECT_TRUE(WaitUntil(UninstallerEnded, kRunLimit));
  ExpectProgramInstalled(kInstallDir);
  ExpectNoStrayCopy();
}

// The QuietUninstallString of the entry, as a deployment tool runs it: no window at any
// moment, exit 0, the log, and nothing of the program or of its uninstaller left.
TEST_F(Uninstaller, QuietUninstallStringRemovesWithoutAWindow) {
  const std::u16string command = EntryText(u"QuietUninstallString");
  std::vector<std::u16string> windows;
  ASSERT_EQ(RunCommand(command + u" /removeprojects \"/log=" + kLog + u"\"", windows), std::optional<DWORD>(0))
      << Narrow(command);
  EXPECT_TRUE(windows.empty()) << Narrow(windows.empty() ? u"" : windows[0]);
  const std::string log = ReadFileBytes(kLog);
  EXPECT_NE(log.find("Désinstallation sans surveillance d'Orvelin"), std::string::npos) << log;
  EXPECT_NE(log.find("Opération terminée (code de sortie 0)"), std::string::npos) << log;
  ExpectRemovedWithoutTrace();
  EXPECT_FALSE(Exists(kProjDir)) << "/removeprojects";
}

// The copy keeps the start-up's rules: beside a running setup program it refuses (1),
// and a line meant for the installation is a bad one (4). The uninstaller's own
// internal parameter, given by hand, names nothing that it accepts (4). Nothing is
// removed, and no copy stays.
TEST_F(Uninstaller, RefusesWhatTheSetupProgramRefuses) {
  const std::u16string quoted = u"\"" + kUninstaller + u"\"";
  std::vector<std::u16string> windows;
  {
    SetupProcess wizard;
    ASSERT_TRUE(WaitForWindow(wizard.Id(), InstallCaption()));
    EXPECT_EQ(RunCommand(quoted + u" uninstall /quiet", windows), std::optional<DWORD>(1));
  }
  for (const char16_t* line : {u" /quiet /nodesktop", u" /passive \"/installdir=C:\\Autre\"",
                               u" /copie-de-desinstallation=4,8,12 uninstall /quiet"})
    EXPECT_EQ(RunCommand(quoted + line, windows), std::optional<DWORD>(4)) << Narrow(line);
  EXPECT_TRUE(windows.empty()) << Narrow(windows.empty() ? u"" : windows[0]);
  EXPECT_TRUE(WaitUntil(UninstallerEnded, kRunLimit));
  ExpectProgramInstalled(kInstallDir);
  ExpectNoStrayCopy();
}

// Without a safe place for its copy (here the system's temporary folder is missing) the
// uninstaller refuses, says why and changes nothing: in a box, or in the unattended log
// with the code of a failed run.
TEST_F(Uninstaller, RefusesWithoutASafePlaceForItsCopy) {
  const std::u16string temp = SystemTemp(), aside = SystemTemp() + u" (de côté)";
  ASSERT_TRUE(MoveFileW(W(temp), W(aside)));
  const std::u16string reason = u"La désinstallation ne peut pas démarrer : le dossier temporaire du système « " +
                                temp + u" » manque ou n'est pas un dossier.";
  std::vector<std::u16string> windows;
  const auto quietCode = RunCommand(EntryText(u"QuietUninstallString") + u" \"/log=" + kLog + u"\"", windows);
  Process uninstaller(kUninstaller, u"uninstall", kInstallDir);
  const auto box = AnswerBox(uninstaller.Id(), u"Erreur", u"OK");
  const auto boxCode = uninstaller.WaitExit();
  ASSERT_TRUE(MoveFileW(W(aside), W(temp)));

  EXPECT_EQ(quietCode, std::optional<DWORD>(3));
  EXPECT_TRUE(windows.empty()) << Narrow(windows.empty() ? u"" : windows[0]);
  const std::string log = ReadFileBytes(kLog);
  EXPECT_NE(log.find(Narrow(u"Erreur : " + reason)), std::string::npos) << log;
  EXPECT_NE(log.find("Opération interrompue (code de sortie 3)"), std::string::npos) << log;
  EXPECT_EQ(box, std::optional<std::u16string>(reason));
  EXPECT_EQ(boxCode, std::optional<DWORD>(3));
  ExpectProgramInstalled(kInstallDir);
}
}  // namespace
