/*
 * Draws the window of a "/passive" run from one of two layouts, chosen by uninstall. The chosen
 * work runs through RunAside, which calls Tick so that the bar follows Progress() in permille. The
 * window hides whether the work succeeds or throws, and an exception goes on to the caller.
 */
#include "shell/passiveWindow_win.h"

#include "install/runProgress.h"
#include "shell/defGlVar.h"
#include "ui/controlIds.h"
#include "ui/pageStyle_win.h"

using namespace ControlIds;

namespace {
const ShapeSpec kShapes[] = {Banner(140)};

const ControlSpec kInstallControls[] = {
    {lbInst, ControlKind::Label, 200, 30, 220, 17, u"Installation en cours."},
    {pbInst, ControlKind::ProgressBar, 200, 60, 220, 14, u""},
};
// The removal counts nothing cheaply: its line alone.
const ControlSpec kUninstallControls[] = {
    {lbInst, ControlKind::Label, 200, 44, 220, 17, u"Désinstallation en cours."},
};

const PageLayout kInstallLayout{u"Installation Orvelin", 440, 110, kShapes, kInstallControls};
const PageLayout kUninstallLayout{u"Désinstallation Orvelin", 440, 110, kShapes, kUninstallControls};

class TPassiveWindow final : public Form {
public:
  explicit TPassiveWindow(bool uninstall)
      : Form(uninstall ? kUninstallLayout : kInstallLayout), uninstall_(uninstall) {}

  void Run(const std::function<void()>& work) {
    // Only the installation adds the version; the removal keeps its layout's caption.
    if (!uninstall_) SetCaption(u"Installation Orvelin " + InstallSettings.Version);
    CentreOnWorkArea();
    Show();
    try {
      RunAside(work, [this] { Tick(); });
    } catch (...) {
      // The bar is marked failed before the window hides, then the exception reaches
      // RunShowingProgress's caller.
      if (!uninstall_) ShowProgressFailed(pbInst);
      Hide();
      throw;
    }
    // The taskbar progress is cleared only on success.
    ClearTaskbarProgress();
    Hide();
  }

private:
  void Tick() {
    // The removal layout has no pbInst, so a removal moves no bar.
    if (!uninstall_) ShowProgress(pbInst, Progress().Permille());
  }

  bool uninstall_;
};
}  // namespace

void RunShowingProgress(const std::function<void()>& work, bool uninstall) {
  FormPtr<TPassiveWindow> window(new TPassiveWindow(uninstall));
  // The window is created before Run shows it.
  window->Create();
  window->Run(work);
}
