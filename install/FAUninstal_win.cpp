/*
 * The uninstall page: the user ticks whether to remove the program and the projects folder, then
 * "Désinstaller >" locks the buttons, sets uninst and starts a one-shot timer. The timer handler
 * runs RunUninstall on a thread aside, reports what was kept and closes the page. FormCreate
 * resets uninst and calls DeleteUninstallBatch. FormClose hands the page position back through
 * SetPrevPos.
 */
#include "install/FAUninstal_win.h"

#include "install/uninstallRun.h"
#include "shell/defGlVar.h"
#include "ui/controlIds.h"
#include "ui/pageStyle_win.h"
#include "util/utlDialogs.h"

using namespace ControlIds;

namespace {
constexpr ShapeSpec kRectangle1 = CheckBoxPanel(268, 140, 233, 85);
// The check boxes stand 12 pixels in from the panel's left, their rows 16 and 48 pixels below its
// top.
constexpr int kBoxX = kRectangle1.X + 12;
constexpr int kBoxY = kRectangle1.Y;

const ShapeSpec kShapes[] = {Banner(385), kLine1, kButtonBand, kRectangle1};

const ControlSpec kControls[] = {
    BandButton(btnUninst, 336, u"&Désinstaller >", PageKey::Enter),
    BandButton(btnAnnul, 464, u"Annuler", PageKey::Escape),
    BandButton(btnPrec, 248, u"< &Précédent"),
    {cbInstProg,
     ControlKind::CheckBox,
     kBoxX,
     kBoxY + 16,
     209,
     19,
     u"Désinstallation d'&Orvelin",
     {},
     LabelAlign::Left,
     true},
    {cbInstDoss,
     ControlKind::CheckBox,
     kBoxX,
     kBoxY + 48,
     209,
     19,
     u"Désinstallation du dossier pro&jets",
     {},
     LabelAlign::Left,
     false},
    {lbComp1, ControlKind::Label, 208, 32, 353, 17, u"Cochez les opérations que vous désirez réaliser"},
    {lbComp2, ControlKind::Label, 208, 52, 353, 17, u"et décochez celles que vous ne désirez pas réaliser."},
    {lbSel, ControlKind::Label, 208, 112, 353, 17, u"Sélectionnez les seules opérations à réaliser :"},
    {lbInst, ControlKind::Label, 208, 260, 353, 17, u"Cliquez sur Désinstaller pour démarrer la désinstallation."},
};

const PageLayout kLayout{u"Désinstallation Orvelin", 576, 380, kShapes, kControls};

constexpr UINT kExecInterval = 1;  // ms: the page shows its running state first
}  // namespace

TFAUninstal::TFAUninstal() : Form(kLayout) {}

void TFAUninstal::FormCreate() {
  Journal(u"Entrée dans FAUninstall");
  SetCaption(u"Désinstallation Orvelin");
  uninst = false;
  DeleteUninstallBatch();
}

void TFAUninstal::FormClose() {
  Journal(u"Sortie de FAUninstall");
  SetPrevPos(Left(), Top());
}

void TFAUninstal::Click(int id) {
  switch (id) {
    case btnPrec:
      btnPrecClick();
      break;
    case btnUninst:
      btnUninstClick();
      break;
    case btnAnnul:
      btnAnnulClick();
      break;
  }
}

void TFAUninstal::Timer(int id) {
  if (id == tmrExec) tmrExecTimer();
}

void TFAUninstal::btnPrecClick() { Close(); }

// "< Précédent" is hidden and the other two buttons are disabled before the timer starts, so no
// click can start a second run or leave the page while it works.
void TFAUninstal::btnUninstClick() {
  SetVisible(btnPrec, false);
  SetEnabled(btnUninst, false);
  SetEnabled(btnAnnul, false);
  SetText(lbInst, u"Désinstallation en cours.");
  uninst = true;
  StartTimer(tmrExec, kExecInterval);
}

// The whole removal happens here, without handling other events; then the page closes.
void TFAUninstal::tmrExecTimer() {
  StopTimer(tmrExec);
  // Aside, so that the page keeps answering while a large tree goes; the removal counts
  // nothing cheaply, so no progress is shown.
  const UninstallChoices choices{Checked(cbInstProg), Checked(cbInstDoss)};
  // The work lambda writes kept, and it is read only after RunAside returns; an empty string gives
  // the plain "terminée" message.
  std::u16string kept;
  RunAside([&] { kept = RunUninstall(InstallSettings, choices); }, [] {});
  // What stays of the program folder, and why, after the usual words.
  MsgDlg(kept.empty() ? u"Désinstallation terminée." : u"Désinstallation terminée. " + kept, u"O", u"O", u"O");
  // Closing happens only after the user has dismissed the message.
  Close();
}

void TFAUninstal::btnAnnulClick() {
  // Before the run, leaving needs a "Y" answer, and the dialog's default is "N"; once uninst is
  // set it closes at once.
  if (!uninst && MsgDlg(u"Confirmez-vous l'abandon de la désinstallation ?", u"YN", u"N", u"W") != u"Y") return;
  Close();
}
