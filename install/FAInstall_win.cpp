#include "install/FAInstall_win.h"

#include "install/installRun.h"
#include "install/runProgress.h"
#include "shell/defGlVar.h"
#include "shell/startup.h"
#include "ui/controlIds.h"
#include "ui/pageStyle_win.h"
#include "util/utlDialogs.h"

using namespace ControlIds;

namespace {
constexpr char16_t kChoosingText[] = u"Cliquez sur Installer pour démarrer l'installation.";
constexpr ShapeSpec kRectangle1 = CheckBoxPanel(260, 128, 245, 105);
// The check boxes stand in the panel, 12 pixels from its left.
constexpr int kBoxX = kRectangle1.X + 12;
constexpr int kBoxY = kRectangle1.Y;

const ShapeSpec kShapes[] = {Banner(377), kLine1, kButtonBand, kRectangle1};

const ControlSpec kControls[] = {
    BandButton(btnInstall, 336, u"&Installer >", PageKey::Enter),
    BandButton(btnAnnul, 464, u"Annuler", PageKey::Escape),
    BandButton(btnPrec, 248, u"< &Précédent"),
    {cbInstProg,
     ControlKind::CheckBox,
     kBoxX,
     kBoxY + 12,
     221,
     19,
     u"Installation d'&Orvelin",
     {},
     LabelAlign::Left,
     true},
    {cbInstRacc,
     ControlKind::CheckBox,
     kBoxX,
     kBoxY + 42,
     221,
     19,
     u"&Création d'un raccourci bureau",
     {},
     LabelAlign::Left,
     true},
    {cbInstDoss,
     ControlKind::CheckBox,
     kBoxX,
     kBoxY + 72,
     221,
     19,
     u"Installation du dossier pro&jets",
     {},
     LabelAlign::Left,
     true},
    {lbComp1, ControlKind::Label, 208, 24, 353, 17, u"Cochez les opérations que vous désirez réaliser"},
    {lbComp2, ControlKind::Label, 208, 44, 353, 17, u"et décochez celles que vous ne désirez pas réaliser."},
    {lbSel, ControlKind::Label, 208, 92, 353, 17, u"Sélectionnez les seules opérations à réaliser :"},
    {lbInst, ControlKind::Label, 208, 276, 353, 17, kChoosingText},
    {pbInst, ControlKind::ProgressBar, 208, 298, 353, 14, u""},
};

const PageLayout kLayout{u"Installation du logiciel Orvelin", 576, 380, kShapes, kControls};

constexpr UINT kExecInterval = 1;  // ms: the page shows its running state first
}  // namespace

TFAInstall::TFAInstall() : Form(kLayout) {}

void TFAInstall::FormCreate() {
  SetVisible(pbInst, false);
  Journal(u"Entrée dans FAInstall");
  SetCaption(InstallCaption());
  inst = false;
  SetChecked(cbInstDoss, ProjectsFolderWanted(InstallSettings));
}

void TFAInstall::FormClose() {
  Journal(u"Sortie de FAInstall");
  SetPrevPos(Left(), Top());
}

void TFAInstall::Click(int id) {
  switch (id) {
    case btnPrec:
      btnPrecClick();
      break;
    case btnInstall:
      btnInstallClick();
      break;
    case btnAnnul:
      btnAnnulClick();
      break;
  }
}

void TFAInstall::Change(int id) {
  if (id == cbInstProg) cbInstProgChange();
}

void TFAInstall::Timer(int id) {
  if (id == tmrExec) tmrExecTimer();
}

// The desktop shortcut goes with the program: the earlier choice is not remembered.
void TFAInstall::cbInstProgChange() {
  const bool program = Checked(cbInstProg);
  SetEnabled(cbInstRacc, program);
  SetChecked(cbInstRacc, program);
}

void TFAInstall::btnPrecClick() { Close(); }

void TFAInstall::btnInstallClick() {
  ShowRunning(true);
  StartTimer(tmrExec, kExecInterval);
}

// Running, or back to the choices when the install was refused before it changed
// anything: the keyboard is then on "Installer >" again, as when the page opened.
void TFAInstall::ShowRunning(bool running) {
  SetVisible(btnPrec, !running);
  SetEnabled(btnInstall, !running);
  SetEnabled(btnAnnul, !running);
  SetText(lbInst, running ? u"Installation en cours." : kChoosingText);
  SetVisible(pbInst, running);
  ShowProgress(pbInst, 0);
  if (!running) {
    ClearTaskbarProgress();
    SetDefaultButton(btnInstall);
    Focus(btnInstall);
  }
  inst = running;
}

// The whole run happens here, on a thread aside while the page keeps answering and shows
// its progress; the user's input has no effect meanwhile. An error ends it: the default
// error handler shows it and the page stays as it is, the progress bar in its error
// state, closable by its close box. A payload found damaged or a disk too small changes
// nothing: the user is told, and the page gives the choices back (another folder,
// through "< Précédent").
void TFAInstall::tmrExecTimer() {
  StopTimer(tmrExec);
  const InstallChoices choices{Checked(cbInstProg), Checked(cbInstRacc), Checked(cbInstDoss)};
  Progress().Start(0);
  try {
    RunAside([&] { RunInstall(InstallSettings, choices); }, [this] { ShowProgress(pbInst, Progress().Permille()); });
  } catch (const InstallRefused& refusal) {
    MsgDlg(refusal.Message(), u"O", u"O", u"E");
    ShowRunning(false);
    return;
  } catch (...) {
    ShowProgressFailed(pbInst);
    throw;
  }
  ShowProgress(pbInst, 1000);
  ClearTaskbarProgress();
  SetText(lbInst, u"Installation terminée.");
  SetEnabled(btnAnnul, true);
  SetText(btnAnnul, u"Quitter");
  // The keyboard goes to the one button left, and a screen reader says that it is over.
  SetDefaultButton(btnAnnul);
  Focus(btnAnnul);
  Announce(lbInst);
}

void TFAInstall::btnAnnulClick() {
  if (!inst && MsgDlg(u"Confirmez-vous l'abandon de l'installation ?", u"YN", u"N", u"W") != u"Y") return;
  Close();
  ClosePrev();
}
