// Every page by the keyboard alone, as its user goes through it: keys sent to the
// windows, no click. Enter goes on and Escape cancels on each page, Tab goes round its
// controls with the default look where Enter would press, Alt and a letter reach a
// button, a box, an option or a field, and after a run the keyboard is on the button
// that is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/wideText_win.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/journeys.h"
#include "tests/support/winTestSupport_win.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
using Keyboard = CleanMachine;

constexpr DWORD kLiveRegionChanged = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED

// The page that shows once window has gone, by its caption.
HWND Following(const Process& setup, HWND window, const std::u16string& caption) {
  return WaitUntilGone(window) ? WaitForWindow(setup.Id(), caption) : nullptr;
}

// Where Tab goes: the control, and the button drawn as the default while it has the focus.
struct Stop {
  int Id;
  int LooksDefault;
};

// From the first stop round the page with Tab, back to the first.
void TabRound(HWND page, const std::vector<Stop>& stops) {
  for (std::size_t i = 0; i <= stops.size(); ++i) {
    const Stop& stop = stops[i % stops.size()];
    ExpectKeyboardOn(page, stop.Id, stop.LooksDefault);
    if (i < stops.size()) PressKey(page, VK_TAB);
  }
}

// The page's access keys: exactly these, each on one control; the letters are those of
// the captions as the page shows them.
void ExpectAccessKeys(HWND page, std::initializer_list<std::pair<int, char16_t>> keys) {
  std::u16string letters;
  for (HWND child : Children(page)) {
    const char16_t letter = AccessKeyOf(child);
    char16_t expected = 0;
    for (const auto& [id, key] : keys)
      if (GetDlgCtrlID(child) == id) expected = key;
    EXPECT_EQ(letter, expected) << Narrow(TextOf(child));
    if (letter == 0) continue;
    EXPECT_EQ(letters.find(letter), std::u16string::npos) << "a second " << static_cast<char>(letter);
    letters += letter;
  }
}

// The question of "Annuler" answered by Escape: No, and the page stays with the keyboard
// where it was.
void EscapeDeclined(const Process& setup, HWND page, const std::u16string& question, int focused) {
  PressKey(page, VK_ESCAPE);
  HWND box = WaitForWindow(setup.Id(), u"Avertissement");
  ASSERT_TRUE(box) << "no question";
  EXPECT_TRUE(ReadBox(box).Message == question);
  PressKey(box, VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "Escape answers the question";
  EXPECT_TRUE(IsShown(page));
  ExpectKeyboardOn(page, focused, focused);
}

// With nothing ticked the run ends at once: start presses "Installer >"; then "Quitter"
// has the keyboard, and Escape leaves.
void EmptyRunLeftByEscape(Process& setup, HWND install, const std::function<void()>& start) {
  SetTicks(install, {{cbInstProg, false}, {cbInstDoss, false}});
  start();
  ASSERT_TRUE(WaitUntil([&] { return IsFinished(install); }, kRunLimit));
  ExpectKeyboardOn(install, btnAnnul, btnAnnul);
  PressKey(install, VK_ESCAPE);
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
}

// Enter, Enter, Enter installs; a fourth Enter closes the finished page. A screen reader
// hears the end of the run.
TEST_F(Keyboard, EnterThreeTimesInstallsAndAFourthEndsTheProgram) {
  SetupProcess setup;
  AccessibilityEvents statuses(setup.Id(), kLiveRegionChanged);
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  ASSERT_TRUE(welcome);
  ExpectKeyboardOn(welcome, btnSuiv, btnSuiv);
  PressKey(welcome, VK_RETURN);
  HWND folders = Following(setup, welcome, InstallCaption());
  ASSERT_TRUE(folders);
  ExpectKeyboardOn(folders, btnSuiv, btnSuiv);
  PressKey(folders, VK_RETURN);
  HWND install = Following(setup, folders, InstallCaption());
  ASSERT_TRUE(install);
  ExpectKeyboardOn(install, btnInstall, btnInstall);
  PressKey(install, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return IsFinished(install); }, kRunLimit));

  ExpectKeyboardOn(install, btnAnnul, btnAnnul);
  EXPECT_TRUE(statuses.WaitFor(u"Installation terminée.")) << statuses.Texts().size() << " other events";
  PressKey(install, VK_RETURN);
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
  ExpectProgramInstalled(kInstallDir);
  ExpectProjectsInstalled(kProjDir);
}

// The same journey by Tab and Space: Tab goes round each page in its order, the default
// look on the focused push button, else on the forward button (or on "Quitter" once it is
// the one left); Space presses the focused button.
TEST_F(Keyboard, TabAndSpaceInstallWithTheDefaultButtonInSight) {
  SetupProcess setup;
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  ASSERT_TRUE(welcome);
  TabRound(welcome, {{btnSuiv, btnSuiv}, {btnQuit, btnQuit}, {rbInstall, btnSuiv}});
  PressKey(welcome, VK_SPACE);
  HWND folders = Following(setup, welcome, InstallCaption());
  ASSERT_TRUE(folders);
  TabRound(folders, {{btnSuiv, btnSuiv},
                     {btnAnnul, btnAnnul},
                     {btnPrec, btnPrec},
                     {edRepProg, btnSuiv},
                     {edRepDoss, btnSuiv},
                     {btnProg, btnSuiv},
                     {btnDoss, btnSuiv}});
  PressKey(folders, VK_SPACE);
  HWND install = Following(setup, folders, InstallCaption());
  ASSERT_TRUE(install);
  TabRound(install, {{btnInstall, btnInstall},
                     {btnAnnul, btnAnnul},
                     {btnPrec, btnPrec},
                     {cbInstProg, btnInstall},
                     {cbInstRacc, btnInstall},
                     {cbInstDoss, btnInstall}});
  PressKey(install, VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return IsFinished(install); }, kRunLimit));
  TabRound(install, {{btnAnnul, btnAnnul}, {cbInstProg, btnAnnul}, {cbInstRacc, btnAnnul}, {cbInstDoss, btnAnnul}});
  PressKey(install, VK_SPACE);
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
  ExpectProgramInstalled(kInstallDir);
}

// Escape does what "Quitter" or "Annuler" does; in the question, Escape answers No. On
// the finished page it closes without a question, and on the welcome page it ends the
// program.
TEST_F(Keyboard, EscapeCancelsOnEveryPage) {
  {
    SetupProcess setup;
    HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
    ASSERT_TRUE(welcome);
    PressKey(welcome, VK_ESCAPE);
    EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
  }
  SetupProcess setup;
  HWND folders = OpenFolderPage(setup);
  ASSERT_TRUE(folders);
  ASSERT_NO_FATAL_FAILURE(EscapeDeclined(setup, folders, kAbandonInstall, btnSuiv));
  PressKey(folders, VK_RETURN);
  HWND install = Following(setup, folders, InstallCaption());
  ASSERT_TRUE(install);
  ASSERT_NO_FATAL_FAILURE(EscapeDeclined(setup, install, kAbandonInstall, btnInstall));
  ASSERT_NO_FATAL_FAILURE(EmptyRunLeftByEscape(setup, install, [&] { PressKey(install, VK_RETURN); }));

  SetupProcess again;
  HWND uninstall = OpenUninstallPage(again);
  ASSERT_TRUE(uninstall);
  ASSERT_NO_FATAL_FAILURE(
      EscapeDeclined(again, uninstall, u"Confirmez-vous l'abandon de la désinstallation ?", btnUninst));
  // Answered Yes (Tab to "Oui", Enter): back to the welcome page, which Escape ends.
  PressKey(uninstall, VK_ESCAPE);
  HWND box = WaitForWindow(again.Id(), u"Avertissement");
  ASSERT_TRUE(box);
  PressKey(box, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return CaptionOf(FocusOf(box)) == u"Oui"; }));
  PressKey(box, VK_RETURN);
  HWND welcome = Following(again, uninstall, InstallCaption());
  ASSERT_TRUE(welcome);
  PressKey(welcome, VK_ESCAPE);
  EXPECT_EQ(again.WaitExit(), std::optional<DWORD>(0));
}

// Alt and a letter: on each page the captions' letters, each once, none on "Annuler" or
// "Quitter". A label's letter moves to its field. Saved as screenshots with the letters
// underlined (Wine's setting shows them always; when they show is the window layer's
// test), the folder page with a folder button's tooltip open.
TEST_F(Keyboard, AccessKeysOnEveryPage) {
  SetupProcess setup;
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  ASSERT_TRUE(welcome);
  ExpectAccessKeys(welcome, {{btnSuiv, u'S'}, {rbInstall, u'I'}, {rbUninstall, u'D'}});
  PressAccessKey(welcome, u'd');
  ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(welcome, rbUninstall)); }));
  ExpectKeyboardOn(welcome, rbUninstall, btnSuiv);
  EXPECT_TRUE(SaveScreenshot(welcome, u"access-keys-welcome"));
  PressAccessKey(welcome, u'i');
  ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(welcome, rbInstall)); }));
  PressAccessKey(welcome, u's');
  HWND folders = Following(setup, welcome, InstallCaption());
  ASSERT_TRUE(folders);

  ExpectAccessKeys(folders, {{btnSuiv, u'S'}, {btnPrec, u'P'}, {lbRepProg, u'I'}, {lbRepDoss, u'J'}});
  PressAccessKey(folders, u'j');
  ExpectKeyboardOn(folders, edRepDoss, btnSuiv);
  PressAccessKey(folders, u'i');
  ExpectKeyboardOn(folders, edRepProg, btnSuiv);
  // The mouse over a folder button shows its name.
  for (const auto& [button, name] : {std::pair{btnProg, u"Choisir le répertoire d'installation"},
                                     std::pair{btnDoss, u"Choisir le répertoire des projets"}}) {
    HoverOver(Control(folders, button));
    HWND tooltip = WaitForTooltip(setup.Id(), name);
    EXPECT_TRUE(tooltip) << Narrow(name);
    if (tooltip && button == btnProg) {
      EXPECT_TRUE(Snapshot(folders, tooltip).Save(u"access-keys-folder-choice"));
    }
  }
  PressAccessKey(folders, u's');
  HWND install = Following(setup, folders, InstallCaption());
  ASSERT_TRUE(install);

  ExpectAccessKeys(install,
                   {{btnInstall, u'I'}, {btnPrec, u'P'}, {cbInstProg, u'O'}, {cbInstRacc, u'C'}, {cbInstDoss, u'J'}});
  PressAccessKey(install, u'c');
  ASSERT_TRUE(WaitUntil([&] { return !IsChecked(Control(install, cbInstRacc)); }));
  ExpectKeyboardOn(install, cbInstRacc, btnInstall);
  PressAccessKey(install, u'o');
  ASSERT_TRUE(WaitUntil([&] { return !IsChecked(Control(install, cbInstProg)); }));
  EXPECT_FALSE(IsEnabled(Control(install, cbInstRacc))) << "the shortcut goes with the program";
  PressAccessKey(install, u'j');
  ASSERT_TRUE(WaitUntil([&] { return !IsChecked(Control(install, cbInstDoss)); }));
  EXPECT_TRUE(SaveScreenshot(install, u"access-keys-install"));
  // Back and forth, then the run with nothing ticked, which ends at once.
  PressAccessKey(install, u'p');
  folders = Following(setup, install, InstallCaption());
  ASSERT_TRUE(folders);
  PressAccessKey(folders, u's');
  install = Following(setup, folders, InstallCaption());
  ASSERT_TRUE(install);
  ASSERT_NO_FATAL_FAILURE(EmptyRunLeftByEscape(setup, install, [&] { PressAccessKey(install, u'i'); }));

  SetupProcess again;
  HWND uninstall = OpenUninstallPage(again);
  ASSERT_TRUE(uninstall);
  ExpectAccessKeys(uninstall, {{btnUninst, u'D'}, {btnPrec, u'P'}, {cbInstProg, u'O'}, {cbInstDoss, u'J'}});
  PressAccessKey(uninstall, u'j');
  ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(uninstall, cbInstDoss)); }));
  PressAccessKey(uninstall, u'o');
  ASSERT_TRUE(WaitUntil([&] { return !IsChecked(Control(uninstall, cbInstProg)); }));
  EXPECT_TRUE(SaveScreenshot(uninstall, u"access-keys-uninstall"));
  PressAccessKey(uninstall, u'p');
  welcome = Following(again, uninstall, InstallCaption());
  ASSERT_TRUE(welcome);
  PressKey(welcome, VK_ESCAPE);
  EXPECT_EQ(again.WaitExit(), std::optional<DWORD>(0));
}

// The removal by the keyboard: Alt+D chooses it, Enter opens its page and starts it,
// Enter closes the completion box; back on the welcome page, Escape ends.
TEST_F(Keyboard, UninstallByTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(InstallWithDefaults());
  SetupProcess setup;
  HWND welcome = WaitForWindow(setup.Id(), InstallCaption());
  ASSERT_TRUE(welcome);
  PressAccessKey(welcome, u'd');
  ASSERT_TRUE(WaitUntil([&] { return IsChecked(Control(welcome, rbUninstall)); }));
  PressKey(welcome, VK_RETURN);
  HWND page = Following(setup, welcome, kUninstallCaption);
  ASSERT_TRUE(page);
  ExpectKeyboardOn(page, btnUninst, btnUninst);
  PressKey(page, VK_RETURN);
  HWND box = WaitForWindow(setup.Id(), u"Avertissement", kRunLimit);
  ASSERT_TRUE(box);
  EXPECT_TRUE(ReadBox(box).Message == u"Désinstallation terminée.");
  EXPECT_TRUE(WaitUntil([&] { return CaptionOf(FocusOf(box)) == u"OK"; }));
  PressKey(box, VK_RETURN);
  welcome = Following(setup, page, InstallCaption());
  ASSERT_TRUE(welcome);
  ExpectKeyboardOn(welcome, rbInstall, btnSuiv);
  PressKey(welcome, VK_ESCAPE);
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
  EXPECT_FALSE(Exists(kInstallDir));
  EXPECT_FALSE(MachineKeyPresent());
  EXPECT_FALSE(Exists(DesktopLink()));
}
}  // namespace
