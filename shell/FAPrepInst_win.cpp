/*
 * Defines the installer page where the program folder and the projects folder are chosen: its
 * layout, and the handlers that Click dispatches to. Showing the page fills both fields from
 * InstallSettings, and the folder buttons replace a field with a picked folder. Suivant hands both
 * texts to StoreFolders and opens the TFAInstall page, giving it hooks to close this page and to
 * move it. Annuler, after confirmation, closes this page and the one before it through ClosePrev.
 */
#include "shell/FAPrepInst_win.h"

#include "install/FAInstall_win.h"
#include "shell/defGlVar.h"
#include "shell/folderChoice.h"
#include "shell/startup.h"
#include "ui/controlIds.h"
#include "ui/folderDialog_win.h"
#include "ui/pageStyle_win.h"
#include "util/utlDialogs.h"

using namespace ControlIds;

namespace {
constexpr FontSpec kGlyphFont{18, FW_NORMAL, false};

// Each rectangle has the position and size of its folder button.
const ShapeSpec kShapes[] = {
    {ShapeKind::Rectangle, 520, 196, 33, 21, kWhite, 0.5},  // rctProg, under btnProg
    {ShapeKind::Rectangle, 520, 244, 33, 21, kWhite, 0.5},  // rctDoss, under btnDoss
    Banner(385),
    kLine1,
    kButtonBand,
};

// In the keyboard order: the buttons and fields first. Each field follows its label, which
// names it for screen readers (labels are no tab stops) and whose access key moves to it;
// the folder buttons show an open folder, and their texts name them for screen readers
// and as their tooltips.
const ControlSpec kControls[] = {
    BandButton(btnSuiv, 336, u"&Suivant >", PageKey::Enter),
    BandButton(btnAnnul, 464, u"Annuler", PageKey::Escape),
    BandButton(btnPrec, 248, u"< &Précédent"),
    {lbRepProg, ControlKind::Label, 224, 176, 225, 17, u"Répertoire d'&installation d'Orvelin :", {}, LabelAlign::Left},
    {edRepProg, ControlKind::Edit, 216, 196, 289, 21, u""},
    {lbRepDoss, ControlKind::Label, 224, 224, 137, 17, u"Répertoire des pro&jets :", {}, LabelAlign::Left},
    {edRepDoss, ControlKind::Edit, 216, 244, 289, 21, u""},
    {btnProg, ControlKind::FolderButton, 520, 196, 33, 21, u"Choisir le répertoire d'installation", kGlyphFont},
    {btnDoss, ControlKind::FolderButton, 520, 244, 33, 21, u"Choisir le répertoire des projets", kGlyphFont},
    {lbDir1, ControlKind::Label, 208, 16, 353, 17, u"Deux répertoires sont utilisés par Orvelin :"},
    {lbDir2, ControlKind::Label, 208, 34, 353, 17, u"d'une part pour le logiciel lui-même et ses fichiers propres"},
    {lbDir3, ControlKind::Label, 208, 52, 353, 17, u"et d'autre part pour les projets et les fichiers de référence."},
    {lbDir4, ControlKind::Label, 208, 80, 353, 17, u"Si les chemins proposés ne vous conviennent pas, vous pouvez"},
    {lbDir5, ControlKind::Label, 208, 98, 353, 17,
     u"en choisir d'autres. Sinon, passez directement à l'étape suivante."},
    {lbDir6, ControlKind::Label, 208, 124, 353, 17, u"En cas de réinstallation, il est recommandé", kUnderlined},
    {lbDir7, ControlKind::Label, 208, 142, 353, 17, u"de conserver les chemins précédemment définis.", kUnderlined},
    {lbSuiv, ControlKind::Label, 208, 280, 353, 17, u"Cliquez sur Suivant pour continuer."},
};

const PageLayout kLayout{u"Installation du logiciel Orvelin", 576, 380, kShapes, kControls};
}  // namespace

TFAPrepInst::TFAPrepInst() : Form(kLayout) {}

void TFAPrepInst::FormCreate() { SetCaption(InstallCaption()); }

// The fields are refilled from InstallSettings, so edits that were not stored do not survive a new
// showing.
void TFAPrepInst::FormShow() {
  SetText(edRepProg, InstallSettings.InstallDir);
  SetText(edRepDoss, InstallSettings.ProjDir);
}

// Hands this page's position to SetPrevPos on closing, so the page before can take it.
void TFAPrepInst::FormClose() { SetPrevPos(Left(), Top()); }

// Ids without a case, such as those of the labels and fields, do nothing here.
void TFAPrepInst::Click(int id) {
  switch (id) {
    case btnProg:
      btnProgClick();
      break;
    case btnDoss:
      btnDossClick();
      break;
    case btnPrec:
      btnPrecClick();
      break;
    case btnSuiv:
      btnSuivClick();
      break;
    case btnAnnul:
      btnAnnulClick();
      break;
  }
}

// The picker opens at the folder of the settings, not at an unconfirmed choice.
void TFAPrepInst::btnProgClick() {
  // When no folder comes back, the field keeps its text.
  if (auto chosen = ChooseFolder(Handle(), u"Répertoire Orvelin", InstallSettings.InstallDir))
    SetText(edRepProg, *chosen);
}

void TFAPrepInst::btnDossClick() {
  if (auto chosen = ChooseFolder(Handle(), u"Répertoire dossier projets", InstallSettings.ProjDir))
    SetText(edRepDoss, *chosen);
}

void TFAPrepInst::btnPrecClick() { Close(); }

void TFAPrepInst::btnSuivClick() {
  // The fields' texts, typed or picked, go to StoreFolders; this page is not closed here.
  StoreFolders(Text(edRepProg), Text(edRepDoss));
  OpenInstall();
}

void TFAPrepInst::btnAnnulClick() {
  // Any answer but Y leaves the page open.
  if (MsgDlg(u"Confirmez-vous l'abandon de l'installation ?", u"YN", u"N", u"W") != u"Y") return;
  // This page closes first, then ClosePrev closes the page before.
  Close();
  ClosePrev();
}

// CloseForm and SetFormPos are what the install page reaches through the hooks that OpenInstall
// gives it.
void TFAPrepInst::CloseForm() { Close(); }

void TFAPrepInst::SetFormPos(int left, int top) {
  SetLeft(left);
  SetTop(top);
}

void TFAPrepInst::OpenInstall() {
  FormPtr<TFAInstall> page = CreateForm<TFAInstall>();
  // The hooks capture this, so the install page may call them only while this page exists.
  page->ClosePrev = [this] { CloseForm(); };
  page->SetPrevPos = [this](int left, int top) { SetFormPos(left, top); };
  OpenPage(*page);
}
