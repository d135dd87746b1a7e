#include "install/installRun.h"

#include <gtest/gtest.h>

#include "install/runProgress.h"
#include "install/uninstaller.h"
#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "tests/support/installerFixture.h"
#include "util/utlFiles.h"

namespace {
const std::u16string kKey = u"Software\\Brasmoor";
const std::u16string kUninstallEntry = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin";
}  // namespace

class InstallTest : public InstallerFixture {
protected:
  void SetUp() override { ASSERT_TRUE(Start()); }

  std::u16string Install(std::initializer_list<std::u16string_view> names) const {
    return Join(InstallSettings.InstallDir, names);
  }
  std::u16string DesktopLink() const { return Join(env.DeskDir, {u"Brasmoor.lnk"}); }
  bool MachineKeyWritten() const { return registry->RegInfoKeyExists(RegRoot::LocalMachine, kKey); }
  bool ListedInAppsAndFeatures() const { return registry->RegInfoKeyExists(RegRoot::LocalMachine, kUninstallEntry); }
  // The payload's program files, and the uninstaller of our own with the bytes that the
  // program carries.
  bool ProgramFilesPresent() const {
    return fsys::IsFile(Install({u"Orvelin.exe"})) && fsys::IsFile(Install({u"Uninstall.exe"})) &&
           fsys::IsDir(Install({u"Aide"})) && fsys::IsFile(Install({kUninstallerName})) &&
           ReadAll(Install({kUninstallerName})) == UninstallerImage();
  }
  bool ProjectsPresent() const {
    const auto& p = InstallSettings.ProjDir;
    return fsys::IsFile(Join(p, {u"Orvelin.ini"})) && fsys::IsDir(Join(p, {u"Projets"})) &&
           fsys::IsDir(Join(p, {u"Reference", u"Plannings"}));
  }
  bool TemporaryArchivesLeft() const {
    return fsys::IsFile(Join(env.WorkDir, {u"Prog.zip"})) || fsys::IsFile(Join(env.WorkDir, {u"Data.zip"}));
  }
};

class InstallTicks : public InstallTest, public testing::WithParamInterface<InstallChoices> {};

TEST_P(InstallTicks, DoWhatTheyNameAndNothingElse) {
  const InstallChoices ticks = GetParam();
  WriteAll(DesktopLink(), "an earlier installation's shortcut");
  RunInstall(ticks);

  EXPECT_EQ(ProgramFilesPresent(), ticks.Program);
  EXPECT_EQ(MachineKeyWritten(), ticks.Program);
  EXPECT_EQ(ListedInAppsAndFeatures(), ticks.Program);
  EXPECT_EQ(ProjectsPresent(), ticks.ProjectsFolder);
  EXPECT_FALSE(TemporaryArchivesLeft());
  // The old desktop shortcut goes with any program installation, ticked or not.
  EXPECT_EQ(fsys::IsFile(DesktopLink()), !ticks.Program);
  if (!ticks.Program) {
    EXPECT_TRUE(shortcuts.empty());
    return;
  }
  const auto& s = InstallSettings;
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"DisplayName"), u"Orvelin");
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"UninstallString"), u"Uninstall");
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kKey, u"NoModify"), MemoryRegistry::Data(1));
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kKey, u"NoRepair"), MemoryRegistry::Data(1));
  EXPECT_EQ(registry->ValueCount(RegRoot::LocalMachine, kKey), 4u);

  std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {Join(s.MenuDir, {u"Orvelin.lnk"}), Install({u"Orvelin.exe"})},
      {Join(s.MenuDir, {u"Uninstall.lnk"}), Install({u"Uninstall.exe"})}};
  if (ticks.DesktopShortcut) expected.push_back({DesktopLink(), Install({u"Orvelin.exe"})});
  ASSERT_EQ(shortcuts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shortcuts[i].LinkFile, expected[i].first);
    EXPECT_EQ(shortcuts[i].Target, expected[i].second);
    EXPECT_EQ(shortcuts[i].WorkingDir, s.InstallDir) << "the uninstaller's too";
    EXPECT_EQ(shortcuts[i].Description, u"");
    EXPECT_EQ(shortcuts[i].Arguments, u"");
  }
  EXPECT_TRUE(fsys::IsDir(s.MenuDir));
}

TEST_F(InstallTest, ListedInAppsAndFeaturesWithTheFolderVersionAndSize) {
  const ClockFunction previous = SetClock([] { return LocalDateTime{2026, 3, 7, 10, 0, 0}; });
  RunInstall({true, false, false});
  SetClock(previous);
  const auto& s = InstallSettings;
  const auto text = [&](const char16_t* name) {
    return registry->GetRegInfoValue(RegRoot::LocalMachine, kUninstallEntry, name);
  };
  EXPECT_EQ(text(u"DisplayName"), u"Orvelin");
  EXPECT_EQ(text(u"DisplayVersion"), s.Version);
  EXPECT_FALSE(s.Version.empty());
  EXPECT_EQ(text(u"Publisher"), u"Brasmoor");
  EXPECT_EQ(text(u"InstallLocation"), s.InstallDir);
  EXPECT_EQ(text(u"DisplayIcon"), Install({u"Orvelin.exe"}));
  // Our own uninstaller: its uninstall page, and its unattended removal.
  const std::u16string uninstaller = u"\"" + Install({kUninstallerName}) + u"\"";
  EXPECT_EQ(text(u"UninstallString"), uninstaller + u" uninstall");
  EXPECT_EQ(text(u"QuietUninstallString"), uninstaller + u" uninstall /quiet");
  EXPECT_EQ(text(u"InstallDate"), u"20260307");
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kUninstallEntry, u"NoModify"), MemoryRegistry::Data(1));
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kUninstallEntry, u"NoRepair"), MemoryRegistry::Data(1));
  // The sample's program files unpack to 29,077,574 bytes.
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kUninstallEntry, u"EstimatedSize"), MemoryRegistry::Data(28397));
  EXPECT_EQ(registry->ValueCount(RegRoot::LocalMachine, kKey), 4u) << "the publisher's own values stay as they are";
}

INSTANTIATE_TEST_SUITE_P(All, InstallTicks,
                         testing::Values(InstallChoices{true, true, true}, InstallChoices{true, false, true},
                                         InstallChoices{true, true, false}, InstallChoices{false, false, true},
                                         InstallChoices{false, false, false}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return std::string(c.Program ? "Program" : "NoProgram") +
                                  (c.DesktopShortcut ? "Desktop" : "") + (c.ProjectsFolder ? "Projects" : "NoProjects");
                         });

TEST_F(InstallTest, ANewProjectsFolderAppearsOnlyCompleteAndLeavesNoStagingBehind) {
  const auto& projects = InstallSettings.ProjDir;
  const std::u16string staging = StagingFolderOf(projects);
  // What a killed run left: a staging folder of ours with part of the files.
  ForceDirs(Join(staging, {u"Projets"}));
  WriteAll(Join(staging, {u"Installation Orvelin en cours.txt"}), "");
  WriteAll(Join(staging, {u"Orvelin.ini"}), "cut short");
  EXPECT_FALSE(fsys::IsDir(projects));
  EXPECT_TRUE(ProjectsFolderWanted()) << "the next run ticks it as for a first install";
  CheckInstall({false, false, true});
  RunInstall({false, false, true});
  EXPECT_TRUE(ProjectsPresent());
  EXPECT_NE(ReadAll(Join(projects, {u"Orvelin.ini"})), "cut short");
  EXPECT_FALSE(fsys::IsDir(staging));
  EXPECT_FALSE(fsys::IsFile(Join(projects, {u"Installation Orvelin en cours.txt"})));
}

TEST_F(InstallTest, AFolderNotOursWhereTheStagingGoesIsRefusedAndLeftAlone) {
  const std::u16string staging = StagingFolderOf(InstallSettings.ProjDir);
  ForceDirs(staging);
  WriteAll(Join(staging, {u"mine.prj"}), "the user's work");
  try {
    CheckInstall({false, false, true});
    FAIL() << "a folder that the program did not make is in the way";
  } catch (const InstallRefused& refusal) {
    EXPECT_NE(refusal.Message().find(u"« " + staging + u" »"), std::u16string::npos);
  }
  EXPECT_THROW(RunInstall({false, false, true}), InstallRefused) << "also when it came after the check";
  EXPECT_EQ(ReadAll(Join(staging, {u"mine.prj"})), "the user's work");
  EXPECT_FALSE(fsys::IsDir(InstallSettings.ProjDir));
}

TEST_F(InstallTest, AnExistingProjectsFolderIsRefreshedInPlace) {
  const auto& projects = InstallSettings.ProjDir;
  ForceDirs(Join(projects, {u"Projets"}));
  WriteAll(Join(projects, {u"Projets", u"mine.prj"}), "the user's work");
  CheckInstall({false, false, true});
  RunInstall({false, false, true});
  EXPECT_TRUE(ProjectsPresent());
  EXPECT_EQ(ReadAll(Join(projects, {u"Projets", u"mine.prj"})), "the user's work");
  EXPECT_FALSE(fsys::IsDir(StagingFolderOf(projects)));
}

TEST_F(InstallTest, ProjectsBoxStartsTickedOnlyForAMissingFolder) {
  EXPECT_TRUE(ProjectsFolderWanted());
  ForceDirs(InstallSettings.ProjDir);
  EXPECT_FALSE(ProjectsFolderWanted());
}

TEST_F(InstallTest, ReinstallRebuildsHelpReplacesArchiveFilesAndKeepsOthers) {
  RunInstall({true, false, false});
  const std::string original = ReadAll(Install({u"Orvelin.exe"}));
  WriteAll(Install({u"Orvelin.exe"}), "damaged");
  WriteAll(Install({u"Aide", u"obsolete.html"}), "old help");
  WriteAll(Install({u"Orvelin.cfg"}), "the user's settings");
  RunInstall({true, false, false});
  EXPECT_EQ(ReadAll(Install({u"Orvelin.exe"})), original);
  EXPECT_FALSE(fsys::IsFile(Install({u"Aide", u"obsolete.html"})));
  EXPECT_TRUE(fsys::IsDir(Install({u"Aide"})));
  EXPECT_EQ(ReadAll(Install({u"Orvelin.cfg"})), "the user's settings");
}

TEST_F(InstallTest, RefusedRegistryWriteEndsTheRunAndKeepsWhatWasDone) {
  registry->RefusedValues = {u"NoModify"};
  try {
    RunInstall({true, true, true});
    FAIL() << "the error reaches the caller";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Message(), u"Echec à la définition des données pour 'NoModify'");
  }
  EXPECT_TRUE(ProgramFilesPresent()) << "nothing is undone";
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"UninstallString"), u"Uninstall");
  EXPECT_EQ(registry->Find(RegRoot::LocalMachine, kKey, u"NoRepair"), nullptr);
  EXPECT_TRUE(shortcuts.empty());
  EXPECT_FALSE(ProjectsPresent()) << "the projects folder comes after the program";
}

TEST_F(InstallTest, WithoutADesktopNoDesktopShortcutIsMadeOrLookedFor) {
  InstallSettings.DeskDir = u"";
  RunInstall({true, true, false});
  ASSERT_EQ(shortcuts.size(), 2u);
  EXPECT_EQ(shortcuts[1].LinkFile, Join(InstallSettings.MenuDir, {u"Uninstall.lnk"}));
}

TEST_F(InstallTest, JournalFollowsTheRun) {
  WriteAll(Install({u"inst.dbg"}), "");
  ReleaseServices();
  auto sys = std::make_unique<MemoryRegistry>();
  registry = sys.get();
  ASSERT_TRUE(StartUp(std::move(sys), env));
  RunInstall({true, true, true});
  CloseJournal(true);
  std::vector<std::string> lines;
  std::string text = JournalText();
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
    lines.push_back(text.substr(text.find("] ") + 2, at - text.find("] ") - 2));
  EXPECT_EQ(lines, (std::vector<std::string>{"Lancement Setup_Orvelin", "Installation d'Orvelin",
                                             "Installation programmes termin\xE9"
                                             "e",
                                             "Fermeture Setup_Orvelin"}));
}

TEST_F(InstallTest, ProgressCountsTheWholeRunToItsEnd) {
  // A first install, then a refresh of the projects folder in place.
  for (const InstallChoices ticks : {InstallChoices{true, true, true}, InstallChoices{false, false, true}}) {
    const std::uint64_t work = CheckInstall(ticks);
    Progress().Start(work);
    EXPECT_EQ(Progress().Permille(), 0);
    RunInstall(ticks);
    EXPECT_EQ(Progress().Done(), work) << "every byte counted once";
    EXPECT_EQ(Progress().Permille(), 1000);
  }
}
