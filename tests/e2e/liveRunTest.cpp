// A run of a few seconds (a payload of 3,000 small files) as Windows watches it: the page
// answers the system all along, shows its progress, and ignores the user until it ends;
// and the same run unattended with its window of progress ("/passive").
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "platform/wideText_win.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/journeys.h"
#include "ui/controlIds.h"

using namespace ControlIds;

namespace {
using LiveRun = CleanMachine;

// The test behind "Ne répond pas": a message that the page's thread must answer, sent
// every 100 ms from another thread; how long each answer took (ms), until stopped.
class AnswerWatch {
public:
  explicit AnswerWatch(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            const DWORD sent = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            waits_.push_back(GetTickCount() - sent);
            Sleep(100);
          }
        }) {}
  std::vector<DWORD> Stop() {
    stop_ = true;
    thread_.join();
    return waits_;
  }

private:
  std::atomic<bool> stop_{false};
  std::vector<DWORD> waits_;
  std::thread thread_;
};

// The bar's position; nothing once its window has gone.
std::optional<int> BarPosition(HWND bar) {
  DWORD_PTR position = 0;
  if (!SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 1000, &position)) return std::nullopt;
  return static_cast<int>(position);
}

}  // namespace

TEST_F(LiveRun, ThePageAnswersShowsItsProgressAndIgnoresTheUserUntilTheEnd) {
  SetupProcess setup;
  HWND install = OpenInstallPage(setup);
  ASSERT_TRUE(install);
  HWND bar = Control(install, pbInst);
  EXPECT_FALSE(IsShown(bar)) << "hidden while the user chooses";
  ASSERT_TRUE(Click(Control(install, btnInstall)));
  EXPECT_TRUE(IsShown(bar));

  AnswerWatch watch(install);
  std::vector<int> positions;
  bool triedTheUsersWays = false;
  const DWORD begin = GetTickCount();
  while (!IsFinished(install) && GetTickCount() - begin < kRunLimit) {
    if (const auto position = BarPosition(bar)) positions.push_back(*position);
    if (!triedTheUsersWays && !positions.empty() && positions.back() > 0) {
      triedTheUsersWays = true;
      // The close box, a mouse click on a box and Escape: none has any effect.
      PressCloseBox(install);
      HWND box = Control(install, cbInstDoss);
      PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      PostMessageW(install, WM_KEYDOWN, VK_ESCAPE, 0);
      EXPECT_FALSE(Click(Control(install, btnAnnul)));
      EXPECT_FALSE(Click(Control(install, btnPrec)));
    }
    Sleep(200);
  }
  const std::vector<DWORD> waits = watch.Stop();
  ASSERT_TRUE(IsFinished(install));
  EXPECT_TRUE(triedTheUsersWays) << "the run ended before its progress showed";

  // Answers within 250 ms (one slow answer in ten is allowed to a busy machine), never
  // anywhere near the seconds that a blocked page takes.
  ASSERT_GE(waits.size(), 10u) << "the run should last a few seconds";
  const auto slow = std::count_if(waits.begin(), waits.end(), [](DWORD ms) { return ms > 250; });
  EXPECT_LE(slow * 10, static_cast<long>(waits.size())) << slow << " of " << waits.size() << " answers over 250 ms";
  EXPECT_LT(*std::max_element(waits.begin(), waits.end()), 1000u);

  // The bar moved forward while the run went on, and is full at the end.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 1000; }));
  EXPECT_EQ(BarPosition(bar), std::optional<int>(1000));
  EXPECT_TRUE(IsChecked(Control(install, cbInstDoss))) << "the click on the box was dropped";
  EXPECT_TRUE(IsShown(install)) << "the close box did nothing";
  SaveScreenshot(install, u"install-finished-with-progress");
  ExpectProjectsInstalled(kProjDir);
  ExpectProgramInstalled(kInstallDir);
  ASSERT_TRUE(Click(Control(install, btnAnnul)));
  EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
}

// "/passive": the unattended run with a small window of progress, without any button;
// then the removal, with its own caption; exit codes as "/quiet" gives them.
TEST_F(LiveRun, PassiveRunsShowTheirProgressWithoutButtons) {
  {
    SetupProcess setup(u"/passive");
    HWND window = WaitForWindow(setup.Id(), InstallCaption());
    ASSERT_TRUE(window);
    HWND bar = Control(window, pbInst);
    // The window as it shows the run's progress, looked at once the bar has moved: its
    // text, no button, its screenshot.
    std::vector<int> positions;
    bool lookedAt = false;
    while (!setup.WaitExit(50)) {
      const auto position = BarPosition(bar);
      if (!position) continue;
      positions.push_back(*position);
      if (lookedAt || *position == 0) continue;
      lookedAt = true;
      EXPECT_TRUE(TextOf(Control(window, lbInst)) == u"Installation en cours.");
      SaveScreenshot(window, u"passive");
      for (HWND child : Children(window)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        EXPECT_NE(lstrcmpiW(name, L"Button"), 0) << "a button in the window";
      }
    }
    EXPECT_TRUE(lookedAt);
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 1000; }));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(setup.WaitExit(), std::optional<DWORD>(0));
  }
  ExpectProgramInstalled(kInstallDir);
  ExpectProjectsInstalled(kProjDir);

  SetupProcess removal(u"uninstall /passive");
  const Process::Ending ending = removal.WatchUntilExit(kRunLimit);
  EXPECT_TRUE(ending.Saw(kUninstallCaption));
  EXPECT_EQ(ending.ExitCode, std::optional<DWORD>(0));
  EXPECT_FALSE(Exists(kInstallDir));
}

TEST_F(LiveRun, APassiveRunThatFailsEndsWithThree) {
  // The program's last file cannot be written: a folder stands in its place.
  CreateDirectoryW(W(kInstallDir), nullptr);
  CreateDirectoryW(W(kInstallDir + u"\\Uninstall.exe"), nullptr);
  SetupProcess setup(u"/passive /noprojects");
  const Process::Ending ending = setup.WatchUntilExit(kRunLimit);
  EXPECT_TRUE(ending.Saw(InstallCaption()));
  EXPECT_EQ(ending.ExitCode, std::optional<DWORD>(3));
  EXPECT_TRUE(IsFolder(kInstallDir + u"\\Uninstall.exe"));
}
