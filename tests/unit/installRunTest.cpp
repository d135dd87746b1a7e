/*
 * Tests an install run against the memory registry and the temporary folders that InstallerFixture
 * sets up. It covers what each combination of ticks writes, the Apps and Features entry, the
 * staging of the projects folder and the program, and what a stopped, failed or killed upgrade
 * leaves. CheckInstall checks beforehand and returns the bytes of work; RunInstall performs the
 * run and throws when it fails. Machine() takes a snapshot of files, links and values, and
 * comparing a snapshot from before with one from after shows that an undone run changed nothing.
 * MakeEarlierInstallation plants an installation that differs from a fresh one, so the tests can
 * tell which version ended up in place.
 */
#include "install/installRun.h"

#include <gtest/gtest.h>

#include "install/runProgress.h"
#include "install/uninstaller.h"
#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/defGlVar.h"
#include "tests/support/fileLock.h"
#include "tests/support/installerFixture.h"
#include "tests/support/killedRun.h"
#include "tests/support/tempDir.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

namespace {
// The publisher's key. After a program install it holds exactly four values, as the ValueCount
// checks show.
const std::u16string kKey = u"Software\\Brasmoor";
// The Apps and Features entry, a key separate from kKey with its own values.
const std::u16string kUninstallEntry = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvelin";
}  // namespace

class InstallTest : public InstallerFixture {
public:
  // Gives the Stop arrangements, which receive only an InstallTest&, access to the registry's list
  // of refused values.
  MemoryRegistry& Registry() { return *registry; }
  // Each lock is held until locks_ is cleared, which UpgradeStopped's TearDown does.
  void Lock(const std::u16string& path) { locks_.push_back(std::make_unique<FileLock>(path)); }
  std::u16string Install(std::initializer_list<std::u16string_view> names) const {
    return Join(InstallSettings.InstallDir, names);
  }

protected:
  void SetUp() override { ASSERT_TRUE(Start()); }
  std::vector<std::unique_ptr<FileLock>> locks_;

  std::u16string DesktopLink() const { return Join(env.DeskDir, {u"Brasmoor.lnk"}); }
  bool MachineKeyWritten() const { return registry->RegInfoKeyExists(RegRoot::LocalMachine, kKey); }
  bool ListedInAppsAndFeatures() const { return registry->RegInfoKeyExists(RegRoot::LocalMachine, kUninstallEntry); }
  // The payload's program files, and the uninstaller of our own with the bytes that the
  // program carries.
  bool ProgramFilesPresent() const {
    // The payload supplies Uninstall.exe. The file named kUninstallerName is the run's own copy,
    // and its bytes must equal UninstallerImage.
    return fsys::IsFile(Install({u"Orvelin.exe"})) && fsys::IsFile(Install({u"Uninstall.exe"})) &&
           fsys::IsDir(Install({u"Aide"})) && fsys::IsFile(Install({kUninstallerName})) &&
           ReadAll(Install({kUninstallerName})) == UninstallerImage();
  }
  bool ProjectsPresent() const {
    const auto& p = InstallSettings.ProjDir;
    return fsys::IsFile(Join(p, {u"Orvelin.ini"})) && fsys::IsDir(Join(p, {u"Projets"})) &&
           fsys::IsDir(Join(p, {u"Reference", u"Plannings"}));
  }
  // A staging folder of either kind left after a run means the transaction did not clean up after
  // itself.
  bool StagingLeft() const {
    return fsys::IsDir(ProgramStagingFolder(InstallSettings.InstallDir)) ||
           fsys::IsDir(StagingFolderOf(InstallSettings.ProjDir));
  }
  void InstallAll() {
    const InstallChoices all{true, true, true};
    RunInstall(InstallSettings, all);
  }
  // An earlier installation whose files, links and values differ from this one's, with
  // a file of the user's beside them.
  void MakeEarlierInstallation() {
    // The real install comes first, so that the writes below change files that exist. Every
    // changed file, link and value differs from what a new run writes.
    InstallAll();
    WriteAll(Install({u"Orvelin.exe"}), "version 6.0");
    WriteAll(Install({u"Uninstall.exe"}), "désinstallation 6.0");
    WriteAll(Install({u"Aide", u"ancienne.html"}), "l'ancienne aide");
    WriteAll(Install({u"notes.txt"}), "les notes de l'utilisateur");
    WriteAll(DesktopLink(), "le raccourci de la version 6.0");
    WriteAll(Join(InstallSettings.ProjDir, {u"Orvelin.ini"}), "les réglages de l'utilisateur");
    registry->SetRegInfoStr(RegRoot::LocalMachine, kUninstallEntry, u"DisplayVersion", u"6.0.0.1");
    registry->SetRegInfoStr(RegRoot::LocalMachine, kKey, u"UninstallString", u"Ancien");
  }
};

class InstallTicks : public InstallTest, public testing::WithParamInterface<InstallChoices> {};

TEST_P(InstallTicks, DoWhatTheyNameAndNothingElse) {
  const InstallChoices ticks = GetParam();
  // An old desktop shortcut is planted to see whether the run removes or replaces it.
  WriteAll(DesktopLink(), "an earlier installation's shortcut");
  RunInstall(InstallSettings, ticks);

  EXPECT_EQ(ProgramFilesPresent(), ticks.Program);
  EXPECT_EQ(MachineKeyWritten(), ticks.Program);
  EXPECT_EQ(ListedInAppsAndFeatures(), ticks.Program);
  EXPECT_EQ(ProjectsPresent(), ticks.ProjectsFolder);
  EXPECT_FALSE(StagingLeft());
  // The old desktop shortcut goes with any program installation, ticked or not.
  EXPECT_EQ(fsys::IsFile(DesktopLink()) && ReadAll(DesktopLink()) == "an earlier installation's shortcut",
            !ticks.Program);
  // With no program, the old shortcut stays. With the program, a shortcut exists afterwards only
  // when the desktop box is ticked, and the check above shows it is not the old one.
  EXPECT_EQ(fsys::IsFile(DesktopLink()), !ticks.Program || ticks.DesktopShortcut);
  if (!ticks.Program) {
    // Without the program, not even the Start menu links are recorded.
    EXPECT_TRUE(shortcuts.empty());
    return;
  }
  const auto& s = InstallSettings;
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"DisplayName"), u"Orvelin");
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"UninstallString"), u"Uninstall");
  // NoModify and NoRepair are the number 1. Together with DisplayName and UninstallString, they
  // are the key's four values.
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kKey, u"NoModify"), MemoryRegistry::Data(1));
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kKey, u"NoRepair"), MemoryRegistry::Data(1));
  EXPECT_EQ(registry->ValueCount(RegRoot::LocalMachine, kKey), 4u);

  // Shortcuts are recorded in the order they are made: the program's menu link, the uninstaller's
  // menu link, and then the desktop link when it is ticked.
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
  // The clock fixes the date so that InstallDate reads 20260307. It is restored right after the
  // run, before any check can fail.
  const ClockFunction previous = SetClock([] { return LocalDateTime{2026, 3, 7, 10, 0, 0}; });
  RunInstall(InstallSettings, {true, false, false});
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
  // The sample's program files unpack to 29,077,574 bytes; the uninstaller of our own
  // comes beside them.
  const auto kib = static_cast<std::int32_t>((29'077'574 + UninstallerImage().size() + 1023) / 1024);
  EXPECT_EQ(*registry->Find(RegRoot::LocalMachine, kUninstallEntry, u"EstimatedSize"), MemoryRegistry::Data(kib));
  EXPECT_EQ(registry->ValueCount(RegRoot::LocalMachine, kKey), 4u) << "the publisher's own values stay as they are";
}

// Five of the eight tick combinations are run. The fields are Program, DesktopShortcut and
// ProjectsFolder, in that order.
INSTANTIATE_TEST_SUITE_P(All, InstallTicks,
                         testing::Values(InstallChoices{true, true, true}, InstallChoices{true, false, true},
                                         InstallChoices{true, true, false}, InstallChoices{false, false, true},
                                         InstallChoices{false, false, false}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           // Builds names such as ProgramDesktopProjects or NoProgramNoProjects.
                           // An empty part is left out when the desktop box is off.
                           return std::string(c.Program ? "Program" : "NoProgram") +
                                  (c.DesktopShortcut ? "Desktop" : "") + (c.ProjectsFolder ? "Projects" : "NoProjects");
                         });

TEST_F(InstallTest, ANewProjectsFolderAppearsOnlyCompleteAndLeavesNoStagingBehind) {
  const auto& projects = InstallSettings.ProjDir;
  // The folder where a new projects folder is built before it takes its final name.
  const std::u16string staging = StagingFolderOf(projects);
  // What a killed run left: a staging folder of ours with part of the files.
  ForceDirs(Join(staging, {u"Projets"}));
  // The marker file is what shows this staging folder to be one the program made, so a run may
  // clear it. The next test places a folder without it.
  WriteAll(Join(staging, {u"Installation Orvelin en cours.txt"}), "");
  WriteAll(Join(staging, {u"Orvelin.ini"}), "cut short");
  EXPECT_FALSE(fsys::IsDir(projects));
  EXPECT_TRUE(ProjectsFolderWanted(InstallSettings)) << "the next run ticks it as for a first install";
  CheckInstall(InstallSettings, {false, false, true});
  RunInstall(InstallSettings, {false, false, true});
  EXPECT_TRUE(ProjectsPresent());
  // The cut-short ini is not kept, because the staging content is built again from the payload.
  EXPECT_NE(ReadAll(Join(projects, {u"Orvelin.ini"})), "cut short");
  EXPECT_FALSE(fsys::IsDir(staging));
  EXPECT_FALSE(fsys::IsFile(Join(projects, {u"Installation Orvelin en cours.txt"})));
}

TEST_F(InstallTest, AFolderNotOursWhereTheStagingGoesIsRefusedAndLeftAlone) {
  const std::u16string staging = StagingFolderOf(InstallSettings.ProjDir);
  // The same place as the staging folder, but without the marker, so the folder counts as the
  // user's.
  ForceDirs(staging);
  WriteAll(Join(staging, {u"mine.prj"}), "the user's work");
  try {
    CheckInstall(InstallSettings, {false, false, true});
    FAIL() << "a folder that the program did not make is in the way";
  } catch (const InstallRefused& refusal) {
    // The refusal names the folder between French guillemets, each with a space inside.
    EXPECT_NE(refusal.Message().find(u"« " + staging + u" »"), std::u16string::npos);
  }
  EXPECT_THROW(RunInstall(InstallSettings, {false, false, true}), InstallRefused)
      << "also when it came after the check";
  EXPECT_EQ(ReadAll(Join(staging, {u"mine.prj"})), "the user's work");
  EXPECT_FALSE(fsys::IsDir(InstallSettings.ProjDir));
}

TEST_F(InstallTest, AnExistingProjectsFolderIsRefreshedInPlace) {
  const auto& projects = InstallSettings.ProjDir;
  // The folder already exists, so the run writes into it in place. The user's file inside it
  // survives, and no staging folder is left.
  ForceDirs(Join(projects, {u"Projets"}));
  WriteAll(Join(projects, {u"Projets", u"mine.prj"}), "the user's work");
  CheckInstall(InstallSettings, {false, false, true});
  RunInstall(InstallSettings, {false, false, true});
  EXPECT_TRUE(ProjectsPresent());
  EXPECT_EQ(ReadAll(Join(projects, {u"Projets", u"mine.prj"})), "the user's work");
  EXPECT_FALSE(fsys::IsDir(StagingFolderOf(projects)));
}

TEST_F(InstallTest, ProjectsBoxStartsTickedOnlyForAMissingFolder) {
  EXPECT_TRUE(ProjectsFolderWanted(InstallSettings));
  // Any folder at ProjDir, even an empty one, leaves the box unticked.
  ForceDirs(InstallSettings.ProjDir);
  EXPECT_FALSE(ProjectsFolderWanted(InstallSettings));
}

TEST_F(InstallTest, ReinstallRebuildsHelpReplacesArchiveFilesAndKeepsOthers) {
  RunInstall(InstallSettings, {true, false, false});
  const std::string original = ReadAll(Install({u"Orvelin.exe"}));
  WriteAll(Install({u"Orvelin.exe"}), "damaged");
  // Help is rebuilt, so an extra file in it goes. A changed archive file is restored. A file
  // outside the archive, beside the program, stays.
  WriteAll(Install({u"Aide", u"obsolete.html"}), "old help");
  WriteAll(Install({u"Orvelin.cfg"}), "the user's settings");
  RunInstall(InstallSettings, {true, false, false});
  EXPECT_EQ(ReadAll(Install({u"Orvelin.exe"})), original);
  EXPECT_FALSE(fsys::IsFile(Install({u"Aide", u"obsolete.html"})));
  EXPECT_TRUE(fsys::IsDir(Install({u"Aide"})));
  EXPECT_EQ(ReadAll(Install({u"Orvelin.cfg"})), "the user's settings");
}

// Whatever stops an upgrade, the earlier installation stays exactly as it was: its files
// and the user's, its links, its values; and the next run installs the new version whole.
struct Stop {
  // Also the name of the test instance, through the generator at the end of the instantiation.
  const char* Name;
  std::function<void(InstallTest&)> Arrange;  // what goes wrong
  const char16_t* Error;                      // a part of the error's text
};

class UpgradeStopped : public InstallTest, public testing::WithParamInterface<Stop> {
protected:
  // What went wrong goes; the locks and the refusals with it.
  void TearDown() override {
    // TearDown is also called by hand in the middle of the test. Calling it again at the end
    // clears what is already clear.
    SetCheckpointHook({});
    // Returns shortcut making to the fixture's recording, after NoShellLinkObject replaced the
    // writer.
    RecordShortcuts();
    locks_.clear();
    registry->RefusedValues.clear();
  }
};

const Stop kStops[] = {
    {"ARefusedValue", [](InstallTest& t) { t.Registry().RefusedValues = {u"NoModify"}; },
     u"Echec à la définition des données pour 'NoModify'"},
    {"ARefusedValueOfAppsAndFeatures", [](InstallTest& t) { t.Registry().RefusedValues = {u"InstallDate"}; },
     u"'InstallDate'"},
    {"NoShellLinkObject",
     [](InstallTest&) {
       // Every shortcut request throws, as when the shell-link object is not available.
       SetShortcutWriter(
           [](const ShortcutRequest& r) { throw AppError(FillIn(ShortcutObjectUnavailable, r.LinkFile)); });
     },
     u"l'objet raccourci de Windows n'est pas disponible"},
    {"AnErrorHalfway",
     [](InstallTest&) {
       // The run passes named points; prepared, halfway and committed appear in this file.
       // Throwing at halfway stops the run in the middle of its transaction.
       SetCheckpointHook([](std::u16string_view point) {
         if (point == u"halfway") throw AppError(u"coupure à mi-chemin");
       });
     },
     u"coupure à mi-chemin"},
    {"AFileInUse", [](InstallTest& t) { t.Lock(t.Install({u"Uninstall.exe"})); },
     u"un autre programme l'utilise. L'installation a été annulée et rien n'a été modifié."},
};

TEST_P(UpgradeStopped, LeavesTheEarlierInstallationAsItWas) {
  // Only the locked-file case depends on mandatory locks, so only that case is skipped where
  // FileLock reports none.
  if (std::string(GetParam().Name) == "AFileInUse" && !FileLock::Supported())
    GTEST_SKIP() << "no mandatory file locks here";
  MakeEarlierInstallation();
  const MachineState before = Machine();
  GetParam().Arrange(*this);
  try {
    InstallAll();
    FAIL() << "the run went through";
  } catch (const AppError& error) {
    // Any AppError counts here, InstallRefused included; only the text of its message is checked.
    EXPECT_NE(error.Message().find(GetParam().Error), std::u16string::npos) << Utf16ToUtf8(error.Message());
  }
  // Called by hand, so the second install below runs without the fault, the locks and the
  // refusals.
  TearDown();
  EXPECT_TRUE(Machine() == before);
  EXPECT_FALSE(StagingLeft());

  InstallAll();
  // MZ begins a Windows executable, so the payload's program replaced the planted "version 6.0"
  // text.
  EXPECT_EQ(ReadAll(Install({u"Orvelin.exe"})).substr(0, 2), "MZ");
  EXPECT_FALSE(fsys::IsFile(Install({u"Aide", u"ancienne.html"})));
  // The user's file beside the program survives both the failed run and the finished one.
  EXPECT_EQ(ReadAll(Install({u"notes.txt"})), "les notes de l'utilisateur");
  // The planted "Ancien" value is overwritten by the successful run.
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, kKey, u"UninstallString"), u"Uninstall");
  EXPECT_FALSE(StagingLeft());
}

INSTANTIATE_TEST_SUITE_P(All, UpgradeStopped, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstallTest, AFailureInTheProjectsUndoesTheProgramToo) {
  RunInstall(InstallSettings, {true, true, false});
  WriteAll(Install({u"Orvelin.exe"}), "version 6.0");
  const MachineState before = Machine();
  // Something takes the projects folder's place while the program is committed.
  SetCheckpointHook([&](std::u16string_view point) {
    // A file appears at ProjDir after the program part is in place. The projects part then fails,
    // and the program part must be undone along with it.
    if (point == u"halfway") WriteAll(InstallSettings.ProjDir, "in the way");
  });
  EXPECT_THROW(RunInstall(InstallSettings, {true, true, true}), AppError);
  SetCheckpointHook({});
  // The file in the way is removed before the comparison, because it was not there when the
  // snapshot was taken.
  DelFile(InstallSettings.ProjDir);
  EXPECT_TRUE(Machine() == before);
  EXPECT_FALSE(StagingLeft());
}

// A first install that fails late: nothing of the payload, no link, no value; the empty
// program folder of the start-up may stay.
TEST_F(InstallTest, AFirstInstallThatFailsLeavesNothing) {
  ForceDirs(Install({u"Uninstall.exe"}));  // a folder where a file goes
  const MachineState before = Machine();
  try {
    InstallAll();
    FAIL() << "the run went through";
  } catch (const InstallRefused& refusal) {
    // The refusal joins the guillemeted path and the reason, with a space before the colon as
    // French punctuation has it.
    EXPECT_NE(refusal.Message().find(Guillemets(Install({u"Uninstall.exe"})) + u" : un dossier porte déjà ce nom"),
              std::u16string::npos);
  }
  EXPECT_TRUE(Machine() == before);
}

// Nothing is ever written into the working folder, often the user's downloads: an archive
// of the user's named as the old temporary ones stays as it is.
TEST_F(InstallTest, TheWorkingFolderIsNeverWritten) {
  // These are named like the run's old temporary archives, so any write into the working folder
  // under those names would change them.
  WriteAll(Join(env.WorkDir, {u"Prog.zip"}), "the user's own Prog.zip");
  WriteAll(Join(env.WorkDir, {u"Data.zip"}), "the user's own Data.zip");
  const auto before = TreeOf(env.WorkDir);
  InstallAll();
  EXPECT_TRUE(TreeOf(env.WorkDir) == before);
  EXPECT_TRUE(ProgramFilesPresent() && ProjectsPresent());
}

// Killed at each point of the transaction, then started again: the earlier installation
// comes back whole, or the new one is finished; no staging folder, no moved-aside file.
// Also with the folders written with a final separator.
TEST_F(InstallTest, AKilledRunIsGivenBackOrFinishedByTheNextStart) {
  if (!KilledRunSupported()) GTEST_SKIP() << "the end-to-end tests kill the program itself here";
  const std::pair<std::u16string, bool> kills[] = {
      {u"prepared", false}, {u"halfway", false}, {u"committed", false}, {u"halfway", true}};
  for (const auto& [point, finalSeparator] : kills) {
    SCOPED_TRACE(Utf16ToUtf8(point) + (finalSeparator ? ", folders with a final separator" : ""));
    if (finalSeparator) {
      // The separator is appended once and stays for the rounds that follow, which is why its row
      // comes last.
      InstallSettings.InstallDir += fsys::PathSep;
      InstallSettings.ProjDir += fsys::PathSep;
    }
    // Each round builds the earlier installation again over whatever the previous round left.
    MakeEarlierInstallation();
    const auto files = std::get<0>(Machine());
    // RunKilledAt runs the install until the named point, ends it there, and reports whether the
    // point was reached.
    ASSERT_TRUE(RunKilledAt(point, [&] { InstallAll(); }));
    RecoverInterruptedInstall(InstallSettings);
    EXPECT_FALSE(StagingLeft());
    // A run killed at committed is completed by the recovery. A run killed at an earlier point is
    // rolled back to the files of the snapshot taken before it.
    if (point == u"committed") {
      EXPECT_EQ(ReadAll(Install({u"Orvelin.exe"})).substr(0, 2), "MZ");
      EXPECT_FALSE(fsys::IsFile(Install({u"Aide", u"ancienne.html"})));
      EXPECT_NE(ReadAll(DesktopLink()), "le raccourci de la version 6.0");
    } else {
      EXPECT_TRUE(std::get<0>(Machine()) == files);
      EXPECT_EQ(ReadAll(DesktopLink()), "le raccourci de la version 6.0");
    }
  }
}

// The record of an interrupted install lies where only administrators write; one that
// names anything beyond the program's own folders, links and keys is not obeyed.
TEST_F(InstallTest, ARecordBeyondTheProgramsOwnPlacesIsNotObeyed) {
  const std::u16string staging = ProgramStagingFolder(InstallSettings.InstallDir);
  const std::u16string elsewhere = tmp / u"ailleurs.txt";
  WriteAll(elsewhere, "another program's file");
  // Three record lines, each naming something beyond the program's own places: a file moved aside
  // from elsewhere, a value in another key, and a file elsewhere. The recovery must leave each of
  // them as it was.
  for (const std::string& line : {"aside\t" + Utf16ToUtf8(elsewhere) + "\t" + Utf16ToUtf8(Join(staging, {u"x"})),
                                  std::string("value\t2147483650\tSoftware\\Autre\tDisplayName\t-\t"),
                                  "file\t" + Utf16ToUtf8(elsewhere) + "\t"}) {
    ForceDirs(staging);
    // The marker makes the folder look like the program's own staging, so the recovery reads the
    // record inside it.
    WriteAll(Join(staging, {kStagingMarker}), "");
    // The record is a header line followed by one tab-separated line per action.
    WriteAll(Join(staging, {u"transaction.txt"}), "Orvelin transaction 1\r\n" + line + "\r\n");
    registry->SetRegInfoStr(RegRoot::LocalMachine, u"Software\\Autre", u"DisplayName", u"Autre");
    RecoverInterruptedInstall(InstallSettings);
    EXPECT_EQ(ReadAll(elsewhere), "another program's file") << line;
    EXPECT_EQ(registry->GetRegInfoValue(RegRoot::LocalMachine, u"Software\\Autre", u"DisplayName"), u"Autre");
    // The record that was not obeyed stays in place, so the next check refuses the install.
    EXPECT_THROW(CheckInstall(InstallSettings, {true, true, true}), InstallRefused)
        << "in the way, until someone looks at it";
    // Removed so that each record line is tried on a fresh staging folder.
    DelDir(staging);
  }
}

TEST_F(InstallTest, WithoutADesktopNoDesktopShortcutIsMadeOrLookedFor) {
  // An empty desktop folder means no desktop link, even when it is ticked, so only the two menu
  // links are made.
  InstallSettings.DeskDir = u"";
  RunInstall(InstallSettings, {true, true, false});
  ASSERT_EQ(shortcuts.size(), 2u);
  EXPECT_EQ(shortcuts[1].LinkFile, Join(InstallSettings.MenuDir, {u"Uninstall.lnk"}));
}

TEST_F(InstallTest, JournalFollowsTheRun) {
  // inst.dbg is written into the program folder before the services are released and started
  // again, so the new start-up sees it. The test expects that file to switch the journal on.
  WriteAll(Install({u"inst.dbg"}), "");
  ReleaseServices();
  auto sys = std::make_unique<MemoryRegistry>();
  // The fixture's raw pointer is moved to the new registry before StartUp takes ownership of it.
  registry = sys.get();
  ASSERT_TRUE(StartUp(std::move(sys), env));
  RunInstall(InstallSettings, {true, true, true});
  CloseJournal(true);
  std::vector<std::string> lines;
  std::string text = JournalText();
  // Each line's text begins after the stamp's "] ". Each turn of the loop drops one line together
  // with its CR LF.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
    lines.push_back(text.substr(text.find("] ") + 2, at - text.find("] ") - 2));
  // The literal is split because a hex escape takes every hex digit that follows it, and \xE9
  // would otherwise swallow the "e".
  EXPECT_EQ(lines, (std::vector<std::string>{"Lancement Setup_Orvelin", "Installation d'Orvelin",
                                             "Installation programmes termin\xE9"
                                             "e",
                                             "Fermeture Setup_Orvelin"}));
}

TEST_F(InstallTest, ProgressCountsTheWholeRunToItsEnd) {
  // A first install, then a refresh of the projects folder in place.
  for (const InstallChoices ticks : {InstallChoices{true, true, true}, InstallChoices{false, false, true}}) {
    // CheckInstall returns the whole run's work in bytes, and the progress total must equal it.
    const std::uint64_t work = CheckInstall(InstallSettings, ticks);
    // The callback at the start of the run sees zero progress, so the counter is reset between the
    // two runs of the loop.
    RunInstall(InstallSettings, ticks, [&](const InstallChoices&) { EXPECT_EQ(Progress().Permille(), 0); });
    EXPECT_EQ(Progress().Total(), work);
    EXPECT_EQ(Progress().Done(), work) << "every byte counted once";
    // Permille reaches exactly 1000 once Done equals Total.
    EXPECT_EQ(Progress().Permille(), 1000);
  }
}
