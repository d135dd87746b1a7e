// An install is one transaction: a run that fails, is refused or is killed leaves the
// machine exactly as it was (program folder, links, values), the next start of the
// program finishes undoing a killed one, and nothing is ever written beside the program
// (often the user's downloads folder, or read-only media).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/wideText_win.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/journeys.h"
#include "tests/support/winTestSupport_win.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
const std::u16string kLogFolder = u"C:\\Déploiement";
const std::u16string kLog = kLogFolder + u"\\orvelin.log";
constexpr DWORD kFileInUse = 5;
constexpr DWORD kStopped = 99;  // the exit code of the stopping program at its point

class Transaction : public CleanMachine {
protected:
  void SetUp() override {
    CleanMachine::SetUp();
    RemoveTree(kLogFolder);
    CreateDirectoryW(W(kLogFolder), nullptr);
  }
};
using TransactionBeside = Transaction;  // with the wizard's windows

std::optional<DWORD> RunQuietly(const std::u16string& parameters, const std::u16string& program = u"") {
  SetupProcess setup(u"/quiet \"/log=" + kLog + u"\" " + parameters, program);
  EXPECT_TRUE(setup.Started());
  return setup.WaitExit(kRunLimit);
}

std::string LogBytes() { return ReadFileBytes(kLog); }

// An earlier installation whose files, links and values differ from this program's (an
// older version), with a note of the user's in the program folder.
void MakeEarlierInstallation() {
  ASSERT_EQ(RunQuietly(u""), std::optional<DWORD>(0));
  WriteFileText(kInstallDir + u"\\Orvelin.exe", "Orvelin 6.0");
  WriteFileText(kInstallDir + u"\\Uninstall.exe", "Désinstallation 6.0");
  WriteFileText(kInstallDir + u"\\Aide\\ancienne.html", "l'aide de la version 6.0");
  WriteFileText(kInstallDir + u"\\notes.txt", "les notes de l'utilisateur");
  WriteFileText(DesktopLink(), "le raccourci de la version 6.0");
  // In the program's view of the registry, which a 64-bit test program must name.
  HKEY entry = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin", 0,
                          KEY_SET_VALUE | View32, &entry),
            ERROR_SUCCESS);
  const std::u16string old = u"6.0.0.1";
  RegSetValueExW(entry, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(W(old)),
                 static_cast<DWORD>((old.size() + 1) * sizeof(char16_t)));
  RegCloseKey(entry);
}

void ExpectNewVersionWhole() {
  ExpectProgramInstalled(kInstallDir);
  ExpectLink(DesktopLink(), kInstallDir, kInstallDir + u"\\Orvelin.exe");
  EXPECT_TRUE(ReadFileBytes(kInstallDir + u"\\notes.txt") == "les notes de l'utilisateur");
  EXPECT_FALSE(Exists(kInstallDir + u"\\Aide\\ancienne.html"));
  EXPECT_FALSE(StagingLeft());
}

// Holds a file open as another program does that lets others read it only.
class HeldOpen {
public:
  explicit HeldOpen(const std::u16string& path)
      : handle_(CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() { Release(); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE handle_;
};
}  // namespace

// An archive of the user's named as the temporary ones of old lies in the folder the
// program starts from: it stays as it is, and nothing else appears there.
TEST_F(Transaction, TheUsersArchivesInTheWorkingFolderStay) {
  const std::u16string work = SetupProcess::WorkFolder();
  WriteFileText(work + u"\\Prog.zip", "l'archive de l'utilisateur");
  WriteFileText(work + u"\\Data.zip", "une autre archive de l'utilisateur");
  const std::vector<std::u16string> before = FolderEntries(work);
  ASSERT_EQ(RunQuietly(u""), std::optional<DWORD>(0));
  ExpectProgramInstalled(kInstallDir);
  ExpectProjectsInstalled(kProjDir);
  EXPECT_TRUE(ReadFileBytes(work + u"\\Prog.zip") == "l'archive de l'utilisateur");
  EXPECT_TRUE(ReadFileBytes(work + u"\\Data.zip") == "une autre archive de l'utilisateur");
  EXPECT_TRUE(FolderEntries(work) == before);
}

// Another program holds the uninstaller open: the upgrade is given back whole, with the
// code that says so; once it is closed, the same command installs.
TEST_F(Transaction, AFileHeldOpenGivesTheUpgradeBackInTheQuietRun) {
  ASSERT_NO_FATAL_FAILURE(MakeEarlierInstallation());
  const std::vector<std::u16string> before = MachineSnapshot();
  HeldOpen held(kInstallDir + u"\\Uninstall.exe");
  ASSERT_TRUE(held.Held());
  EXPECT_EQ(RunQuietly(u""), std::optional<DWORD>(kFileInUse));
  EXPECT_TRUE(MachineSnapshot() == before);
  EXPECT_FALSE(StagingLeft());
  const std::string log = LogBytes();
  EXPECT_NE(log.find(Narrow(u"« " + kInstallDir + u"\\Uninstall.exe » : un autre programme l'utilise")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(code de sortie 5)"), std::string::npos);

  held.Release();
  EXPECT_EQ(RunQuietly(u""), std::optional<DWORD>(0));
  ExpectNewVersionWhole();
}

TEST_F(TransactionBeside, AFileHeldOpenGivesTheChoicesBackInTheWizard) {
  ASSERT_NO_FATAL_FAILURE(MakeEarlierInstallation());
  const std::vector<std::u16string> before = MachineSnapshot();
  HeldOpen held(kInstallDir + u"\\Orvelin.exe");
  ASSERT_TRUE(held.Held());
  SetupProcess setup;
  HWND install = OpenInstallPage(setup);
  ASSERT_TRUE(install);
  const auto message = InstallRefusal(setup, install);
  ASSERT_TRUE(message);
  EXPECT_NE(message->find(u"« " + kInstallDir + u"\\Orvelin.exe »"), std::u16string::npos) << Narrow(*message);
  EXPECT_NE(message->find(u"rien n'a été modifié"), std::u16string::npos) << Narrow(*message);
  EXPECT_TRUE(ChoicesGivenBack(install));
  EXPECT_TRUE(MachineSnapshot() == before);

  // The other program closed, "Installer >" again.
  held.Release();
  ASSERT_TRUE(InstallToTheEnd(install));
  ExpectNewVersionWhole();
}

// A folder stands where the uninstaller goes: the first install fails once everything is
// staged, and leaves nothing behind but that folder.
TEST_F(Transaction, AFirstInstallThatFailsLeavesNothing) {
  CreateDirectoryW(W(kInstallDir), nullptr);
  CreateDirectoryW(W(kInstallDir + u"\\Uninstall.exe"), nullptr);
  EXPECT_EQ(RunQuietly(u""), std::optional<DWORD>(3));
  EXPECT_TRUE(FolderEntries(kInstallDir) == std::vector<std::u16string>{u"Uninstall.exe"});
  EXPECT_TRUE(FolderEntries(kInstallDir + u"\\Uninstall.exe").empty());
  EXPECT_FALSE(Exists(kProjDir));
  EXPECT_FALSE(Exists(kMenuDir));
  EXPECT_FALSE(Exists(DesktopLink()));
  EXPECT_FALSE(MachineKeyPresent());
  EXPECT_FALSE(StagingLeft());
  EXPECT_NE(LogBytes().find(Narrow(u"Uninstall.exe » : un dossier porte déjà ce nom")), std::string::npos);
}

// Killed while it stages (nothing visible changed yet), half-way through its changes, and
// once they are all made: each next start, whatever its mode, gives the earlier
// installation back whole or finishes the new one; no staging folder, no moved-aside file.
namespace {
class InterruptedInstall : public Transaction {
protected:
  void SetUp() override {
    if (Settings().StoppingProgram.empty()) GTEST_SKIP() << "no stopping program given";
    Transaction::SetUp();
  }
  void TearDown() override { SetEnvironmentVariableW(L"ORVELIN_STOP_AT", nullptr); }

  // The stopping program's run of the command, ended at point.
  static std::optional<DWORD> StoppedAt(const std::u16string& point, const std::u16string& parameters) {
    SetEnvironmentVariableW(L"ORVELIN_STOP_AT", W(point));
    const auto code = RunQuietly(parameters, Settings().StoppingProgram);
    SetEnvironmentVariableW(L"ORVELIN_STOP_AT", nullptr);
    return code;
  }
};

// The next start, as a user who opens the wizard and leaves it; or the removal's page
// ("uninstall"), left without removing anything.
void OpenAndLeaveTheWizard() {
  SetupProcess setup;
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  ASSERT_TRUE(welcome);
  ASSERT_TRUE(Click(Control(welcome, btnQuit)));
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
}

void OpenAndLeaveTheUninstallPage() {
  SetupProcess setup(u"uninstall");
  HWND page = WaitForWindow(setup.Id(), kUninstallCaption);
  ASSERT_TRUE(page);
  ASSERT_TRUE(Click(Control(page, btnPrec)));
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
}
}  // namespace

TEST_F(InterruptedInstall, KilledBeforeItsChangesTheNextStartLeavesTheEarlierInstallation) {
  ASSERT_NO_FATAL_FAILURE(MakeEarlierInstallation());
  const std::vector<std::u16string> before = MachineSnapshot();
  ASSERT_EQ(StoppedAt(u"prepared", u""), std::optional<DWORD>(kStopped));
  EXPECT_TRUE(StagingLeft()) << "what the killed run staged";
  ASSERT_NO_FATAL_FAILURE(OpenAndLeaveTheWizard());
  EXPECT_TRUE(MachineSnapshot() == before);
  EXPECT_FALSE(StagingLeft());
}

TEST_F(InterruptedInstall, KilledHalfWayTheNextStartGivesTheEarlierInstallationBack) {
  ASSERT_NO_FATAL_FAILURE(MakeEarlierInstallation());
  const std::vector<std::u16string> before = MachineSnapshot();
  ASSERT_EQ(StoppedAt(u"halfway", u""), std::optional<DWORD>(kStopped));
  EXPECT_FALSE(MachineSnapshot() == before) << "half of the changes made";
  ASSERT_NO_FATAL_FAILURE(OpenAndLeaveTheUninstallPage());
  EXPECT_TRUE(MachineSnapshot() == before);
  EXPECT_FALSE(StagingLeft());
  // Then a run that goes through.
  EXPECT_EQ(RunQuietly(u""), std::optional<DWORD>(0));
  ExpectNewVersionWhole();
}

TEST_F(InterruptedInstall, KilledOnceEveryChangeIsMadeTheNextStartFinishes) {
  ASSERT_NO_FATAL_FAILURE(MakeEarlierInstallation());
  ASSERT_EQ(StoppedAt(u"committed", u""), std::optional<DWORD>(kStopped));
  EXPECT_TRUE(StagingLeft()) << "the moved-aside files";
  // The next start: an unattended run that installs nothing.
  EXPECT_EQ(RunQuietly(u"/noprogram /noprojects"), std::optional<DWORD>(0));
  ExpectNewVersionWhole();
}

// A new projects folder, cut while it is staged: none appears, and the next run installs
// it as a first install.
TEST_F(InterruptedInstall, TheProjectsFolderAppearsOnlyWhole) {
  ASSERT_EQ(StoppedAt(u"halfway", u"/noprogram"), std::optional<DWORD>(kStopped));
  EXPECT_FALSE(Exists(kProjDir));
  EXPECT_EQ(RunQuietly(u"/noprogram"), std::optional<DWORD>(0));
  ExpectProjectsInstalled(kProjDir);
  EXPECT_FALSE(StagingLeft());
  EXPECT_FALSE(Exists(kProjDir + u"\\Installation Orvelin en cours.txt"));
}

// Started from read-only media (a disc, a write-protected key, a network share): nothing
// is to be written beside the program, and the install goes through.
namespace {
using ReadOnlyMedia = Transaction;
}

TEST_F(ReadOnlyMedia, TheProgramInstallsFromAReadOnlyVolume) {
  if (Settings().ReadOnlyVolume.empty()) GTEST_SKIP() << "no read-only volume on this machine";
  const std::u16string volume = Settings().ReadOnlyVolume + u"\\";
  const std::u16string program = volume + u"Setup_Orvelin.exe";
  ASSERT_TRUE(Exists(program));
  const HANDLE probe = CreateFileW(W(volume + u"essai.txt"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "the volume can be written";
  Process setup(program, u"/quiet \"/log=" + kLog + u"\"", volume);
  ASSERT_TRUE(setup.Started());
  EXPECT_EQ(setup.WaitExit(kRunLimit), std::optional<DWORD>(0)) << LogBytes();
  ExpectProgramInstalled(kInstallDir);
  ExpectProjectsInstalled(kProjDir);
}
