// What an install checks before it changes anything: a damaged download changes nothing,
// a disk too small changes nothing, a folder not ours in the way changes nothing. Wizard
// and unattended mode alike.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/wideText_win.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/journeys.h"
#include "tests/support/winTestSupport_win.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
const std::u16string kDownloads = u"C:\\Téléchargements";
const std::u16string kLog = kDownloads + u"\\orvelin.log";
const std::u16string kStaging = kProjDir + u" (installation en cours)";

// The log's text, UTF-8 as written.
std::u16string LogText() {
  const std::string bytes = ReadFileBytes(kLog);
  std::wstring text(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                      static_cast<int>(text.size()));
  return FromW(text.c_str(), text.size());
}

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

// A quiet run of program to its end, with its log in the downloads folder; its exit code.
std::optional<DWORD> RunQuietly(const std::u16string& parameters, const std::u16string& program = u"") {
  SetupProcess setup(u"/quiet \"/log=" + kLog + u"\" " + parameters, program);
  EXPECT_TRUE(setup.Started());
  return setup.WaitExit(kRunLimit);
}

// An earlier installation's traces that a refused run must leave as they are, and the
// check that nothing else appeared.
class Untouched {
public:
  Untouched() {
    CreateDirectoryW(W(kInstallDir), nullptr);
    CreateDirectoryW(W(kInstallDir + u"\\Aide"), nullptr);
    WriteFileText(kInstallDir + u"\\Aide\\ancienne.html", "old help");
    WriteFileText(DesktopLink(), "an earlier installation's link");
  }
  void Expect() const {
    EXPECT_TRUE(ReadFileBytes(kInstallDir + u"\\Aide\\ancienne.html") == "old help");
    EXPECT_TRUE(ReadFileBytes(DesktopLink()) == "an earlier installation's link");
    EXPECT_FALSE(Exists(kInstallDir + u"\\Orvelin.exe"));
    EXPECT_FALSE(Exists(kProjDir));
    EXPECT_FALSE(Exists(kStaging));
    EXPECT_FALSE(Exists(kMenuDir));
    EXPECT_FALSE(MachineKeyPresent());
    EXPECT_FALSE(Exists(SetupProcess::WorkFolder() + u"\\Prog.zip"));
    EXPECT_FALSE(Exists(SetupProcess::WorkFolder() + u"\\Data.zip"));
  }
};

class InstallGuards : public CleanMachine {
protected:
  void SetUp() override {
    CleanMachine::SetUp();
    RemoveTree(kDownloads);
    CreateDirectoryW(W(kDownloads), nullptr);
  }
};

// A copy of the setup program as a download can damage it: one of its archives' texts
// changed in place, the program's file otherwise whole.
struct Damage {
  const char* Name;
  const char16_t* Resource;  // "RESOURCE_1" or "RESOURCE_2"
  const char* Change;        // what replaces the text in its middle
  const char16_t* Archive;   // as the message names it
};
const Damage kDamages[] = {
    {"ADigitChangedInTheProgramFiles", u"RESOURCE_1", "digit", u"Resource_1"},
    {"ADigitChangedInTheProjects", u"RESOURCE_2", "digit", u"Resource_2"},
    {"TheProjectsCutShort", u"RESOURCE_2", "\r\n", u"Resource_2"},
};

std::u16string DamagedCopy(const Damage& damage) {
  std::string image = ReadFileBytes(Settings().Program);
  // Where the resource's text lies in the file: found by its first bytes.
  HMODULE program = LoadLibraryExW(W(Settings().Program), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = program ? FindResourceW(program, W(damage.Resource), MAKEINTRESOURCEW(10)) : nullptr;
  const char* text = found ? static_cast<const char*>(LockResource(LoadResource(program, found))) : nullptr;
  const DWORD size = found ? SizeofResource(program, found) : 0;
  std::string head = text ? std::string(text, std::min<DWORD>(size, 256)) : std::string();
  if (program) FreeLibrary(program);
  const std::size_t at = head.empty() ? std::string::npos : image.find(head);
  if (at == std::string::npos || image.find(head, at + 1) != std::string::npos) return u"";
  const std::size_t middle = at + size / 2;
  if (std::string(damage.Change) == "digit")
    image[middle] = image[middle] == '0' ? '1' : '0';
  else
    image.replace(middle, 2, damage.Change);
  const std::u16string copy = kDownloads + u"\\Setup_Orvelin.exe";
  WriteFileText(copy, image);
  return copy;
}

std::u16string DamageMessage(const Damage& damage) {
  return u"Le programme d'installation est endommagé : son archive « " + std::u16string(damage.Archive) + u" »";
}

class DamagedProgram : public InstallGuards, public testing::WithParamInterface<Damage> {};
}  // namespace

TEST_P(DamagedProgram, QuietRunChangesNothingAndSaysSo) {
  const std::u16string copy = DamagedCopy(GetParam());
  ASSERT_FALSE(copy.empty()) << "the resource's text is not found in the program's file";
  const Untouched before;
  EXPECT_EQ(RunQuietly(u"", copy), std::optional<DWORD>(3));
  before.Expect();
  EXPECT_TRUE(Contains(LogText(), u"Erreur : " + DamageMessage(GetParam()))) << Narrow(LogText());
}

TEST_P(DamagedProgram, WizardChangesNothingAndGivesTheChoicesBack) {
  const std::u16string copy = DamagedCopy(GetParam());
  ASSERT_FALSE(copy.empty());
  const Untouched before;
  SetupProcess setup(u"", copy);
  HWND install = OpenInstallPage(setup);
  ASSERT_TRUE(install);
  const auto message = InstallRefusal(setup, install);
  ASSERT_TRUE(message);
  EXPECT_TRUE(Contains(*message, DamageMessage(GetParam()))) << Narrow(*message);
  EXPECT_TRUE(Contains(*message, u"Téléchargez-le de nouveau"));
  before.Expect();
  // The choosing state again: the user may only leave, or try once more; the keyboard is
  // on "Installer >" again.
  EXPECT_TRUE(ChoicesGivenBack(install));
  ExpectKeyboardOn(install, btnInstall, btnInstall);
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedProgram, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.Name); });

// Something that the program did not make where it stages a new projects folder: the
// install is refused, and that folder stays as it is.
TEST_F(InstallGuards, AFolderNotOursWhereTheProjectsAreStagedStays) {
  CreateDirectoryW(W(kStaging), nullptr);
  WriteFileText(kStaging + u"\\mine.prj", "the user's work");
  EXPECT_EQ(RunQuietly(u"/noprogram"), std::optional<DWORD>(3));
  EXPECT_TRUE(ReadFileBytes(kStaging + u"\\mine.prj") == "the user's work");
  EXPECT_FALSE(Exists(kProjDir));
  EXPECT_TRUE(Contains(LogText(), u"« " + kStaging + u" » existe déjà")) << Narrow(LogText());
}

// A volume of a few megabytes: the program files do not fit there, the projects do.
namespace {
class SmallVolume : public InstallGuards {
protected:
  void SetUp() override {
    if (Settings().SmallVolume.empty()) GTEST_SKIP() << "no small volume on this machine";
    InstallGuards::SetUp();
    for (const std::u16string& name : FolderEntries(Volume())) RemoveTree(Volume() + u"\\" + name);
  }
  static std::u16string Volume() { return Settings().SmallVolume; }
  static std::u16string ProgramFolder() { return Volume() + u"\\Brasmoor"; }
  static std::u16string ShortOfSpace() { return u"Espace disque insuffisant pour « " + ProgramFolder() + u" » : "; }
};
}  // namespace

TEST_F(SmallVolume, QuietRunChangesNothingAndSaysWhatIsMissing) {
  const Untouched before;
  EXPECT_EQ(RunQuietly(u"\"/installdir=" + ProgramFolder() + u"\""), std::optional<DWORD>(3));
  const std::u16string log = LogText();
  EXPECT_TRUE(Contains(log, ShortOfSpace())) << Narrow(log);
  EXPECT_TRUE(Contains(log, u" Mo nécessaires, ") && Contains(log, u" Mo disponibles.")) << Narrow(log);
  EXPECT_TRUE(FolderEntries(Volume()).empty()) << "nothing written on the small volume";
  before.Expect();
  // What fits is installed there.
  EXPECT_EQ(RunQuietly(u"\"/projdir=" + Volume() + u"\\Projets\" /noprogram"), std::optional<DWORD>(0));
  ExpectProjectsInstalled(Volume() + u"\\Projets");
}

TEST_F(SmallVolume, WizardSaysItAndLetsTheUserChooseAnotherFolder) {
  const Untouched before;
  SetUserValue(u"InstallDir", ProgramFolder());
  SetupProcess setup;
  HWND install = OpenInstallPage(setup);
  ASSERT_TRUE(install);
  const auto message = InstallRefusal(setup, install);
  ASSERT_TRUE(message);
  EXPECT_TRUE(Contains(*message, ShortOfSpace())) << Narrow(*message);
  before.Expect();
  EXPECT_TRUE(ChoicesGivenBack(install));
  ExpectKeyboardOn(install, btnInstall, btnInstall);
  // Back, another folder, and the install goes through.
  HWND folders = NextPage(setup.Id(), install, btnPrec, InstallCaption());
  ASSERT_TRUE(folders);
  ASSERT_TRUE(ChooseFolder(setup, folders, btnProg, kInstallDir));
  install = NextPage(setup.Id(), folders, btnSuiv, InstallCaption());
  ASSERT_TRUE(install);
  ASSERT_TRUE(InstallToTheEnd(install));
  ExpectProgramInstalled(kInstallDir);
}
