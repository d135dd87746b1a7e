/*
 * Tests `StartUp` through `InstallerFixture`, which supplies a memory registry, a test
 * environment, scripted dialogs and a temporary folder. `Start()` runs the start-up that fills the
 * global `InstallSettings` and sets `PDbg` (the journal) and `GSys` (the services). `StartUp` can
 * be called again only after `ReleaseServices`, and `StoreFolders` and `CloseJournal` are used
 * after a successful start. The tests cover default folders, registry precedence, the
 * uninstaller's own folder, the `inst.dbg` marker that turns the journal on, refusal when other
 * copies run, and the order in which folder changes are written.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "platform/appError.h"
#include "platform/fileSystem.h"
#include "shell/defGlVar.h"
#include "shell/folderChoice.h"
#include "tests/support/installerFixture.h"
#include "util/utlDialogs.h"
#include "util/utlFiles.h"

namespace {
// Key under CurrentUser where the start-up reads and `StoreFolders` writes the InstallDir and
// ProjDir values.
const std::u16string kKey = u"Software\\Brasmoor";

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size check comes first, so that `text.size() - tail.size()` cannot wrap when the tail is
  // longer.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

using StartUpTest = InstallerFixture;

// Empty registry: every folder comes from the environment or the built-in defaults.
TEST_F(StartUpTest, FirstRunTakesTheDefaultsAndCreatesTheKeyAndInstallFolder) {
  ASSERT_TRUE(Start());
  const auto& s = InstallSettings;
  EXPECT_EQ(s.PubName, u"Brasmoor");
  EXPECT_EQ(s.ProdName, u"Orvelin");
  EXPECT_EQ(s.WorkDir, env.WorkDir);
  EXPECT_EQ(s.DeskDir, env.DeskDir);
  EXPECT_EQ(s.MenuDir,
            Join(env.SystemDrive, {u"ProgramData", u"Microsoft", u"Windows", u"Start Menu", u"Programs", u"Brasmoor"}));
  EXPECT_EQ(s.InstallDir, Join(env.SystemDrive, {u"Program Files (x86)", u"Brasmoor"}));
  EXPECT_EQ(s.ProjDir, Join(env.SystemDrive, {u"Orvelin Projets"}));
  EXPECT_EQ(s.Version, u"6.1.10.1");
  EXPECT_EQ(InstallCaption(), u"Installation Orvelin 6.1.10.1");

  EXPECT_TRUE(registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey));
  // The key is created, but no value is written at start.
  EXPECT_EQ(registry->ValueCount(RegRoot::CurrentUser, kKey), 0u) << "created empty";
  EXPECT_TRUE(fsys::IsDir(s.InstallDir));
  EXPECT_FALSE(fsys::IsDir(s.ProjDir)) << "the projects folder waits for the install";
  ASSERT_TRUE(PDbg);
  EXPECT_FALSE(PDbg->DbgMode());
  // Without the marker, no journal folder is made.
  EXPECT_FALSE(fsys::IsDir(Join(s.InstallDir, {u"Journaux"})));
  EXPECT_TRUE(dialogs.Messages().empty());
}

// A stored InstallDir overrides the default, while an empty ProjDir is treated as absent and falls
// back to the default.
TEST_F(StartUpTest, RegistryFoldersWinAndEmptyValuesCountAsMissing) {
  const auto earlier = tmp / u"Ailleurs é";
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", earlier);
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"ProjDir", u"");
  ASSERT_TRUE(Start());
  EXPECT_EQ(InstallSettings.InstallDir, earlier);
  EXPECT_TRUE(fsys::IsDir(earlier)) << "a missing install folder is created";
  EXPECT_EQ(InstallSettings.ProjDir, Join(env.SystemDrive, {u"Orvelin Projets"}));
}

// The removal that the uninstaller runs from its copy takes the program folder that the
// uninstaller lies in, whoever runs it (a deployment tool runs it as another account,
// with nothing stored); a folder without the installations' record is no program folder.
TEST_F(StartUpTest, TheUninstallersProgramFolderIsTheOneRemoved) {
  const auto stored = tmp / u"Enregistré";
  const auto program = tmp / u"Outils";
  ForceDirs(program);
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", stored);
  env.UninstallerFolder = program;
  ASSERT_TRUE(Start());
  // The program folder has no `Fichiers installés.lst` yet, so the stored folder still wins.
  EXPECT_EQ(InstallSettings.InstallDir, stored) << "no record there";

  WriteAll(Join(program, {u"Fichiers installés.lst"}), "Orvelin.exe\r\n");
  // Services must be released before a second `StartUp`, which here gets a fresh, empty registry
  // and still picks the uninstaller's folder now that the record exists.
  ReleaseServices();
  auto sys = std::make_unique<MemoryRegistry>();
  ASSERT_TRUE(StartUp(std::move(sys), env));
  EXPECT_EQ(InstallSettings.InstallDir, program);
}

TEST_F(StartUpTest, MarkerFileSwitchesTheJournalOnForTheWholeRun) {
  const auto install = tmp / u"Prog";
  ForceDirs(install);
  WriteAll(Join(install, {u"inst.dbg"}), "");
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", install);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PDbg && PDbg->DbgMode());
  // `Join` with an empty last part ends in a separator, and `rfind(..., 0) == 0` is a prefix test:
  // the journal path lies inside `install\Journaux\`.
  EXPECT_EQ(PDbg->JnlPath().rfind(Join(install, {u"Journaux", u""}), 0), 0u);
  const std::string first = JournalText();
  // Each journal line opens with a bracketed prefix.
  EXPECT_EQ(first.front(), '[');
  EXPECT_TRUE(EndsWith(first, "] Lancement Setup_Orvelin\r\n")) << first;
  // Closing with `true` appends the closing line.
  CloseJournal(true);
  EXPECT_TRUE(EndsWith(JournalText(), "] Fermeture Setup_Orvelin\r\n"));
}

// From the start-up on, a box that could not be shown is written to the journal, with the
// answer it gave. The journal's own retry prompt, unseen too, answers No and is not
// written again: nothing loops.
TEST_F(StartUpTest, ABoxThatCannotBeShownIsWrittenToTheJournal) {
  const auto install = tmp / u"Prog";
  ForceDirs(install);
  WriteAll(Join(install, {u"inst.dbg"}), "");
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", install);
  ASSERT_TRUE(Start());
  // The next box fails to show, with this reason.
  dialogs.FailToShow(u"Bo\u00EEte de message non affich\u00E9e. M\u00E9moire insuffisante.");
  // The unseen box returns the answer given as the third argument.
  EXPECT_EQ(MsgDlg(u"Confirmez-vous l'abandon de l'installation ?", u"YN", u"N", u"W"), u"N");
  EXPECT_TRUE(EndsWith(JournalText(),
                       "] Bo\xEEte de message non affich\xE9"
                       "e. M\xE9moire insuffisante. "
                       "Message : \xAB Confirmez-vous l'abandon de l'installation ? \xBB, "
                       "r\xE9ponse \xAB N \xBB.\r\n"))
      << JournalText();

  // Removing the journal folder makes the next journal write fail, so two failures are queued: one
  // for the notice and one for the journal's retry prompt.
  DelDir(Join(install, {u"Journaux"}));
  dialogs.FailToShow(u"Echec.");
  dialogs.FailToShow(u"Echec.");
  EXPECT_EQ(MsgDlg(u"Désinstallation terminée.", u"O", u"O", u"O"), u"O");
  EXPECT_EQ(dialogs.Messages().size(), 3u) << "the question, the notice, the journal's prompt";
  // The last recorded box is the journal's own prompt, an error box.
  EXPECT_EQ(dialogs.Messages().back().Kind, MsgKind::Error);
}

TEST_F(StartUpTest, MarkerIsAFileNotAFolderAndIsLookedForOnlyAtStart) {
  const auto install = tmp / u"Prog";
  // `inst.dbg` is a folder here, which does not count as the marker.
  ForceDirs(Join(install, {u"inst.dbg"}));
  registry->SetRegInfoStr(RegRoot::CurrentUser, kKey, u"InstallDir", install);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(PDbg->DbgMode());

  // A marker in a folder chosen later changes nothing.
  const auto chosen = tmp / u"Choisi";
  ForceDirs(chosen);
  WriteAll(Join(chosen, {u"inst.dbg"}), "");
  // Storing a folder that holds the marker does not look for it again.
  StoreFolders(chosen, tmp / u"Projets");
  EXPECT_FALSE(PDbg->DbgMode());
  CloseJournal(true);
  EXPECT_FALSE(fsys::IsDir(Join(chosen, {u"Journaux"})));
}

TEST_F(StartUpTest, SecondSetupCopyLeavesSilentlyWithoutTouchingAnything) {
  // Two setup copies running makes the start-up stop before touching the registry, the disk or the
  // journal.
  registry->Running = {{u"Setup_Orvelin.exe", 2}, {u"Orvelin.exe", 1}};
  EXPECT_FALSE(Start());
  EXPECT_TRUE(dialogs.Messages().empty()) << "the application's message is not shown either";
  EXPECT_FALSE(registry->RegInfoKeyExists(RegRoot::CurrentUser, kKey));
  EXPECT_FALSE(fsys::IsDir(Join(env.SystemDrive, {u"Program Files (x86)"})));
  EXPECT_FALSE(PDbg);
  EXPECT_TRUE(GSys) << "the services exist whatever the outcome";
  // The settings stay empty after the refusal.
  EXPECT_EQ(InstallSettings.InstallDir, u"");
  CloseJournal(false);  // writes nothing, and does not fail
}

TEST_F(StartUpTest, RunningApplicationIsReportedAndTheStartRefused) {
  // Singular and plural wording: the count comes from `Orvelin.exe` alone, so for 2 the text says
  // 2 instances, not 5 with the lowercase entry added.
  const std::pair<int, std::u16string> cases[] = {{1, u"Veuillez fermer l'instance active d'Orvelin."},
                                                  {2, u"Veuillez fermer les 2 instances actives d'Orvelin."},
                                                  {12, u"Veuillez fermer les 12 instances actives d'Orvelin."}};
  for (const auto& [count, text] : cases) {
    auto sys = std::make_unique<MemoryRegistry>();
    sys->Running = {{u"Setup_Orvelin.exe", 1}, {u"Orvelin.exe", count}, {u"orvelin.exe", 3}};
    // Pointer kept so that the registry can still be checked after ownership passes to `StartUp`.
    auto* seen = sys.get();
    ScriptedDialogs answers;
    answers.Answer(MsgButton::OK);
    EXPECT_FALSE(StartUp(std::move(sys), env));
    ASSERT_EQ(answers.Messages().size(), 1u);
    const auto& box = answers.Messages()[0];
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Title, u"Informations");
    EXPECT_EQ(box.Buttons, std::vector<MsgButton>{MsgButton::OK});
    EXPECT_FALSE(seen->RegInfoKeyExists(RegRoot::CurrentUser, kKey));
    EXPECT_FALSE(PDbg);
  }
}

TEST_F(StartUpTest, StoreFoldersUpdatesSettingsThenRegistry) {
  ASSERT_TRUE(Start());
  // `StoreFolders` sets `InstallSettings`, then writes InstallDir and ProjDir to the registry in
  // that order.
  StoreFolders(tmp / u"A", tmp / u"A");  // the two folders may be equal
  EXPECT_EQ(InstallSettings.InstallDir, tmp / u"A");
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::CurrentUser, kKey, u"InstallDir"), tmp / u"A");
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::CurrentUser, kKey, u"ProjDir"), tmp / u"A");

  // The memory registry now refuses ProjDir writes. The `AppError` names the value, the settings
  // already hold the new folders, and InstallDir, written first, already holds B.
  registry->RefusedValues = {u"ProjDir"};
  try {
    StoreFolders(tmp / u"B", tmp / u"C");
    FAIL() << "a refused write is reported";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Message(), u"Echec à la définition des données pour 'ProjDir'");
  }
  EXPECT_EQ(InstallSettings.ProjDir, tmp / u"C") << "the settings are already updated";
  EXPECT_EQ(registry->GetRegInfoValue(RegRoot::CurrentUser, kKey, u"InstallDir"), tmp / u"B");
}
