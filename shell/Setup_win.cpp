// Program entry of Setup_Orvelin.exe and its main window, the welcome page: install or
// uninstall. Started with the parameter "uninstall", the program opens the uninstall
// page at once and ends when it closes. With "/quiet" it installs or removes with no
// window at all, with "/passive" with a window of progress only; "/?" shows the commands.
// The same program without its payload is the uninstaller: it only removes, and runs
// the removal from a copy of itself.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <vector>

#include "install/FAUninstal_win.h"
#include "install/uninstaller.h"
#include "platform/appError.h"
#include "platform/systemLibrary_win.h"
#include "platform/wideText_win.h"
#include "shell/FAPrepInst_win.h"
#include "shell/commandLine.h"
#include "shell/passiveWindow_win.h"
#include "shell/quietRun.h"
#include "shell/startup.h"
#include "shell/uninstallerCopy_win.h"
#include "ui/controlIds.h"
#include "ui/form_win.h"
#include "ui/pageStyle_win.h"
#include "util/FSInput_win.h"
#include "util/utlDialogs.h"

using namespace ControlIds;

namespace {
const ShapeSpec kShapes[] = {Banner(385), kLine1, kButtonBand};

const ControlSpec kControls[] = {
    BandButton(btnSuiv, 336, u"&Suivant >", PageKey::Enter),
    BandButton(btnQuit, 464, u"Quitter", PageKey::Escape),
    {rbInstall, ControlKind::RadioButton, 312, 144, 169, 19, u"&Installer Orvelin", {}, LabelAlign::Left, true},
    {rbUninstall, ControlKind::RadioButton, 312, 200, 169, 19, u"&Désinstaller Orvelin", {}, LabelAlign::Left},
    {lbBienv1, ControlKind::Label, 208, 32, 353, 17, u"Bienvenue dans le programme d'installation", kSemiBold13},
    {lbBienv2, ControlKind::Label, 208, 52, 353, 17, u"du logiciel Orvelin", kSemiBold13},
    {lbSuiv, ControlKind::Label, 208, 264, 353, 17, u"Cliquez sur Suivant pour continuer."},
    {lbSel, ControlKind::Label, 208, 112, 353, 17, u"Veuillez sélectionner l'option souhaitée :"},
};

const PageLayout kLayout{u"Installation du logiciel Orvelin", 576, 380, kShapes, kControls};

// The command line as the program obeys it, and what the start-up takes from the
// process, read once by the program entry.
CommandLine programLine;
StartupEnvironment programEnvironment;

// The command-line parameters after the program's name.
std::vector<std::u16string> Parameters() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> parameters;
  for (int i = 1; arguments && i < count; ++i) parameters.push_back(FromW(arguments[i]));
  LocalFree(arguments);
  return parameters;
}

class TForm1 final : public Form {
public:
  TForm1() : Form(kLayout) { MakeMain(); }

protected:
  void FormCreate() override {
    InitOK = StartUp(MakeSystemServices(), programEnvironment);
    if (InitOK) SetCaption(InstallCaption());
  }

  // Runs each time the window becomes visible; a refused start-up ends the program here.
  void FormShow() override {
    if (!InitOK) {
      Close();
      return;
    }
    SetChecked(rbInstall, true);
    SetChecked(rbUninstall, false);
    if (programLine.Uninstall) {
      OpenUninstal(false);
      Close();
    }
  }

  void FormClose() override { CloseJournal(InitOK); }
  void FormDestroy() override { ReleaseServices(); }

  void Click(int id) override {
    switch (id) {
      case btnSuiv:
        btnSuivClick();
        break;
      case btnQuit:
        btnQuitClick();
        break;
    }
  }

private:
  void btnSuivClick() {
    if (Checked(rbInstall))
      OpenPrepInst();
    else if (Checked(rbUninstall))
      OpenUninstal(true);
  }

  void btnQuitClick() { Close(); }

  void CloseForm() { Close(); }

  void SetFormPos(int left, int top) {
    SetLeft(left);
    SetTop(top);
  }

  // The install path never comes back to this page: the program ends with it.
  void OpenPrepInst() {
    {
      FormPtr<TFAPrepInst> page = CreateForm<TFAPrepInst>();
      page->ClosePrev = [this] { CloseForm(); };
      page->SetPrevPos = [this](int left, int top) { SetFormPos(left, top); };
      OpenPage(*page);
    }
    Close();
  }

  void OpenUninstal(bool showAgain) {
    FormPtr<TFAUninstal> page = CreateForm<TFAUninstal>();
    page->SetPrevPos = [this](int left, int top) { SetFormPos(left, top); };
    OpenPage(*page, showAgain);
  }

  bool InitOK = false;
};
}  // namespace

// The wizard: the welcome window until it closes. Its exit code is always 0.
int RunWizard() {
  InstallInputWindow();
  try {
    FormPtr<TForm1> welcome = CreateForm<TForm1>();
    RunApplication(*welcome);
  } catch (const AppError& error) {
    ShowError(error.Message());
  }
  return 0;
}

// The uninstaller started by the user: the removal runs from its copy. Where no copy can
// be made safely it says why, as a failed run does: in a box, or in the unattended
// run's log with the code of a failed run.
int RemoveFromCopy(const CommandLine& line) {
  try {
    return RunFromCopy();
  } catch (const AppError& refusal) {
    if (!Unattended(line)) {
      MsgDlg(refusal.Message(), u"O", u"O", u"E");
      return kRunFailed;
    }
    const WorkRunner refusing = [&](const std::function<void()>&) { throw refusal; };
    return RunQuiet(line, MakeSystemServices(), programEnvironment, refusing);
  }
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();  // before anything can load a DLL
  RegisterCommonControls(ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES);
  const bool uninstaller = !CarriesPayload();
  std::vector<std::u16string> parameters = Parameters();
  std::optional<UninstallerCopy> copy = uninstaller ? UninstallerCopy::Take(parameters) : std::nullopt;
  programLine = ParseCommandLine(uninstaller ? AsRemoval(parameters) : parameters);
  const CommandLine& line = programLine;
  if (line.Help) {
    MsgDlg(uninstaller ? UninstallerHelp() : CommandLineHelp(), u"O", u"O", u"I");
    return 0;
  }
  if (copy && !copy->Valid()) return kBadCommandLine;  // handles that no uninstaller gave
  programEnvironment = CurrentEnvironment();
  if (copy) programEnvironment.UninstallerFolder = copy->UninstallerFolder();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the shell links
  const WorkRunner showingProgress = [&](const std::function<void()>& work) {
    RunShowingProgress(work, line.Uninstall);
  };
  int code = 0;
  if (uninstaller && !copy)
    code = RemoveFromCopy(line);
  else if (Unattended(line))
    code = RunQuiet(line, MakeSystemServices(), programEnvironment,
                    line.Passive ? showingProgress : WorkRunner(RunAtOnce));
  else
    code = RunWizard();
  CoUninitialize();
  if (copy) copy->Finish(code);
  return code;
}
