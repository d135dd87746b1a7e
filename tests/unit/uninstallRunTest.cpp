#include "install/uninstallRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/installRun.h"
#include "install/runProgress.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "tests/support/fileLink.h"
#include "tests/support/fileLock.h"
#include "tests/support/installerFixture.h"
#include "tests/support/tempDir.h"
#include "util/utlFiles.h"

namespace {
const std::u16string kKey = u"Software\\Brasmoor";
const std::u16string kUninstallEntry = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin";

// The texts of a journal's lines, without their stamps "[DD/MM/YYYY hh:nn:ss] ".
std::vector<std::string> LineTexts(const std::string& journal) {
  std::vector<std::string> texts;
  for (std::size_t at = 0, end; (end = journal.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = journal.substr(at, end - at);
    const auto stamp = line.find("] ");
    texts.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
  }
  return texts;
}
}  // namespace

// An installation by the install run, with a project of the user's in the projects
// folder and the per-user folders stored as the folder page stores them.
class UninstallTest : public InstallerFixture {
protected:
  void Install(const std::u16string& projDir = u"") {
    ASSERT_TRUE(Start());
    auto& s = InstallSettings;
    if (!projDir.empty()) s.ProjDir = projDir;
    const InstallChoices all{true, true, true};
    RunInstall(InstallSettings, all);
    ForceDirs(Join(s.ProjDir, {u"Projets", u"Chantier é"}));
    WriteAll(Join(s.ProjDir, {u"Projets", u"Chantier é", u"mine.prj"}), "my work");
    registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", s.InstallDir);
    registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"ProjDir", s.ProjDir);
  }
  std::u16string Program(std::initializer_list<std::u16string_view> names) const {
    return Join(InstallSettings.InstallDir, names);
  }
  std::u16string Kept(const std::u16string& why) const {
    return u"Le dossier « " + InstallSettings.InstallDir + u" » a été conservé : " + why + u".";
  }

  bool ProgramPresent() const { return fsys::IsDir(InstallSettings.InstallDir); }
  bool ProjectsPresent() const {
    return fsys::IsFile(Join(InstallSettings.ProjDir, {u"Projets", u"Chantier é", u"mine.prj"}));
  }
  bool KeysPresent() const {
    return registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey) ||
           registry->RegInfoKeyExists(RegRoot::LocalMachine, kKey) ||
           registry->RegInfoKeyExists(RegRoot::LocalMachine, kUninstallEntry);
  }
  bool ShortcutsPresent() const {
    return fsys::IsDir(InstallSettings.MenuDir) || fsys::IsFile(Join(InstallSettings.DeskDir, {u"Brasmoor.lnk"}));
  }
};

class UninstallTicks : public UninstallTest, public testing::WithParamInterface<UninstallChoices> {};

TEST_P(UninstallTicks, RemoveWhatTheyNameAndNothingElse) {
  const UninstallChoices ticks = GetParam();
  Install();
  EXPECT_EQ(RunUninstall(InstallSettings, ticks), u"");
  EXPECT_EQ(ProgramPresent(), !ticks.Program);
  EXPECT_EQ(KeysPresent(), !ticks.Program);
  EXPECT_EQ(ShortcutsPresent(), !ticks.Program);
  EXPECT_EQ(ProjectsPresent(), !ticks.ProjectsFolder);
  EXPECT_TRUE(dialogs.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(All, UninstallTicks,
                         testing::Values(UninstallChoices{true, false}, UninstallChoices{true, true},
                                         UninstallChoices{false, false}, UninstallChoices{false, true}),
                         [](const auto& info) {
                           return std::string(info.param.Program ? "Program" : "NoProgram") +
                                  (info.param.ProjectsFolder ? "Projects" : "NoProjects");
                         });

TEST_F(UninstallTest, ProjectsInsideOrEqualToTheInstallFolderSurviveTheProgramRemoval) {
  Install();
  const auto inside = Join(InstallSettings.InstallDir, {u"Mes projets"});
  InstallSettings.ProjDir = inside;
  ForceDirs(Join(inside, {u"Projets"}));
  WriteAll(Join(inside, {u"Projets", u"a.prj"}), "mine");
  EXPECT_EQ(RunUninstall(InstallSettings, {true, false}), Kept(u"il contient le dossier projets"));
  EXPECT_EQ(ReadAll(Join(inside, {u"Projets", u"a.prj"})), "mine");
  EXPECT_FALSE(fsys::IsFile(Join(InstallSettings.InstallDir, {u"Orvelin.exe"})));
  EXPECT_FALSE(fsys::IsDir(Join(InstallSettings.InstallDir, {u"Aide"})));

  InstallSettings.ProjDir = InstallSettings.InstallDir;
  WriteAll(Join(InstallSettings.InstallDir, {u"b.prj"}), "also mine");
  RunUninstall(InstallSettings, {true, false});
  EXPECT_EQ(ReadAll(Join(InstallSettings.InstallDir, {u"b.prj"})), "also mine");

  RunUninstall(InstallSettings, {false, true});  // the projects box, ticked, removes them
  EXPECT_FALSE(fsys::IsDir(InstallSettings.InstallDir));
}

// Both boxes ticked: the install folder goes whole, the projects inside it with it.
TEST_F(UninstallTest, BothBoxesRemoveAnInstallFolderThatHoldsTheProjects) {
  Install();
  for (const auto& projects : {Join(InstallSettings.InstallDir, {u"Mes projets"}), InstallSettings.InstallDir}) {
    ForceDirs(Join(InstallSettings.InstallDir, {u"Aide"}));
    InstallSettings.ProjDir = projects;
    ForceDirs(Join(projects, {u"Projets"}));
    WriteAll(Join(projects, {u"Projets", u"a.prj"}), "mine");
    RunUninstall(InstallSettings, {true, true});
    EXPECT_FALSE(fsys::IsDir(InstallSettings.InstallDir));
  }
}

TEST_F(UninstallTest, KeyWithASubkeyStaysSilently) {
  Install();
  registry->ValidateRegInfoKey(RegRoot::LocalMachine, kKey + u"\\Autre programme");
  RunUninstall(InstallSettings, {true, false});
  EXPECT_FALSE(registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey));
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"DisplayName"), u"Orvelin");
  EXPECT_FALSE(ProgramPresent());
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(UninstallTest, FileInUseStaysAndTheRestGoes) {
  if (!FileLock::Supported()) GTEST_SKIP() << "no mandatory file locks here";
  Install();
  {
    FileLock lock(Join(InstallSettings.InstallDir, {u"Orvelin.exe"}));
    EXPECT_EQ(RunUninstall(InstallSettings, {true, false}),
              Kept(u"certains de ses fichiers n'ont pas pu être supprimés"));
  }
  EXPECT_TRUE(fsys::IsFile(Join(InstallSettings.InstallDir, {u"Orvelin.exe"})));
  EXPECT_FALSE(fsys::IsDir(Join(InstallSettings.InstallDir, {u"Aide"})));
  EXPECT_FALSE(KeysPresent());
  EXPECT_FALSE(ShortcutsPresent());
}

// Another program and a note of the user's in the program folder, and a file that the
// application made as it ran: they stay, with the folders that hold them, and the end
// message says why the folder stays.
TEST_F(UninstallTest, OnlyWhatTheInstallationsPutThereGoes) {
  Install();
  ForceDirs(Program({u"AutreLogiciel"}));
  WriteAll(Program({u"AutreLogiciel", u"autre.exe"}), "another program");
  WriteAll(Program({u"notes.txt"}), "the user's note");
  WriteAll(Program({u"Aide", u"favoris.txt"}), "made by the application");
  EXPECT_EQ(RunUninstall(InstallSettings, {true, false}),
            Kept(u"il contient des fichiers qui n'ont pas été installés avec Orvelin"));
  EXPECT_EQ(ReadAll(Program({u"AutreLogiciel", u"autre.exe"})), "another program");
  EXPECT_EQ(ReadAll(Program({u"notes.txt"})), "the user's note");
  EXPECT_EQ(ReadAll(Program({u"Aide", u"favoris.txt"})), "made by the application");
  EXPECT_EQ(TreeOf(InstallSettings.InstallDir).size(), 5u) << "those three files and their two folders only";
  EXPECT_FALSE(KeysPresent());
  EXPECT_FALSE(ShortcutsPresent());
}

// An upgrade adds to the record: a file that only an earlier version installed goes too.
TEST_F(UninstallTest, TheRecordKeepsWhatEveryInstallationPutThere) {
  Install();
  WriteAll(Program({u"Ancien.dll"}), "an earlier version's library");
  const std::u16string record = Program({u"Fichiers installés.lst"});
  WriteAll(record, ReadAll(record) + "Ancien.dll\r\n");
  RunInstall(InstallSettings, {true, true, false});
  EXPECT_EQ(RunUninstall(InstallSettings, {true, false}), u"");
  EXPECT_FALSE(fsys::IsDir(InstallSettings.InstallDir));
}

// An installation made before the record was kept: the names of the program's own archive
// go, and the rest stays.
TEST_F(UninstallTest, AnInstallationWithoutARecordIsRemovedByTheArchivesNames) {
  Install();
  DelFile(Program({u"Fichiers installés.lst"}));
  WriteAll(Program({u"notes.txt"}), "the user's note");
  EXPECT_EQ(RunUninstall(InstallSettings, {true, false}),
            Kept(u"il contient des fichiers qui n'ont pas été installés avec Orvelin"));
  EXPECT_EQ(TreeOf(InstallSettings.InstallDir),
            (std::map<std::u16string, std::string>{{u"notes.txt", "the user's note"}}));
}

// The record lies in the program folder: a name in it that leads out of that folder is
// not one, whatever wrote it there.
TEST_F(UninstallTest, ARecordedNameThatLeadsOutOfTheFolderIsNotFollowed) {
  Install();
  const std::u16string outside = Join(env.SystemDrive, {u"autre.txt"});
  WriteAll(outside, "another program's file");
  const std::u16string record = Program({u"Fichiers installés.lst"});
  WriteAll(record, ReadAll(record) + "../../autre.txt\r\n/autre.txt\r\n");
  RunUninstall(InstallSettings, {true, false});
  EXPECT_EQ(ReadAll(outside), "another program's file");
  EXPECT_FALSE(fsys::IsDir(InstallSettings.InstallDir));
}

TEST_F(UninstallTest, WithoutADesktopNoFileIsLookedForAtTheDriveRoot) {
  Install();
  InstallSettings.DeskDir = u"";
  RunUninstall(InstallSettings, {true, false});
  EXPECT_FALSE(ProgramPresent());
  EXPECT_FALSE(fsys::IsDir(InstallSettings.MenuDir));
}

// After a program removal the next start finds no folders: the defaults again, and an
// empty per-user key made anew.
TEST_F(UninstallTest, TheNextStartTakesTheDefaultsAndMakesTheEmptyKeyAgain) {
  Install(tmp / u"Mes projets");
  ASSERT_EQ(registry->GetRegInfoValue(RegRoot::CurrentUser, kKey, u"ProjDir"), tmp / u"Mes projets");
  RunUninstall(InstallSettings, {true, false});
  ASSERT_FALSE(registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey));

  std::unique_ptr<GenSys> services = std::move(GSys);  // the same machine, started again
  ReleaseServices();
  InstallSettings = {};
  ASSERT_TRUE(StartUp(std::move(services), env));
  EXPECT_EQ(InstallSettings.InstallDir, Join(env.SystemDrive, {u"Program Files (x86)", u"Brasmoor"}));
  EXPECT_EQ(InstallSettings.ProjDir, Join(env.SystemDrive, {u"Orvelin Projets"}));
  EXPECT_TRUE(registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey));
  EXPECT_EQ(registry->ValueCount(RegRoot::CurrentUser, kKey), 0u);
}

// The program removal writes its first line, then deletes the journal's folder with the
// install folder: its last line cannot be written and asks once. Yes, with the folder
// made again meanwhile, writes that line into a journal file of the same name.
TEST_F(UninstallTest, JournalLinesInOrderAndRetryPromptsOnceItsFolderIsGone) {
  ForceDirs(Join(env.SystemDrive, {u"Program Files (x86)", u"Brasmoor"}));
  WriteAll(Join(env.SystemDrive, {u"Program Files (x86)", u"Brasmoor", u"inst.dbg"}), "");
  Install();
  ASSERT_TRUE(PDbg->DbgMode());
  // A second name outside the install folder keeps what was written before the folder went.
  const std::u16string kept = tmp / u"kept.jnl";
  ASSERT_TRUE(MakeHardLink(kept, PDbg->JnlPath()));
  const std::u16string journalFolder = Join(InstallSettings.InstallDir, {u"Journaux"});
  dialogs.OnMessage = [&](const MessageRequest&) {
    EXPECT_FALSE(fsys::IsDir(journalFolder)) << "the prompt comes once the folder is gone";
    ForceDirs(journalFolder);
  };
  dialogs.Answer(MsgButton::Yes);
  RunUninstall(InstallSettings, {true, false});

  ASSERT_EQ(dialogs.Messages().size(), 1u) << "one prompt: the lines before were written";
  EXPECT_NE(dialogs.Messages()[0].Text.find(PDbg->JnlPath()), std::u16string::npos);
  EXPECT_EQ(LineTexts(ReadAll(kept)), (std::vector<std::string>{"Lancement Setup_Orvelin", "Installation d'Orvelin",
                                                                "Installation programmes termin\xE9"
                                                                "e",
                                                                "D\xE9sinstallation d'Orvelin"}));
  EXPECT_EQ(LineTexts(JournalText()), std::vector<std::string>{"D\xE9sinstallation programmes termin\xE9"
                                                               "e"});
  EXPECT_FALSE(fsys::IsFile(Join(InstallSettings.InstallDir, {u"Orvelin.exe"})));
}

TEST_F(UninstallTest, OpeningThePageDeletesUninstallBatInTheCurrentFolder) {
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(env.WorkDir));
  WriteAll(Join(env.WorkDir, {u"uninstall.bat"}), "@echo off");
  WriteAll(Join(env.WorkDir, {u"other.bat"}), "@echo off");
  DeleteUninstallBatch();
  std::filesystem::current_path(saved);
  EXPECT_FALSE(fsys::IsFile(Join(env.WorkDir, {u"uninstall.bat"})));
  EXPECT_TRUE(fsys::IsFile(Join(env.WorkDir, {u"other.bat"})));
}
