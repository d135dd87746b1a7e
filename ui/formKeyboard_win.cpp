// The keyboard of a form, as in a dialog of the system: where the focus goes when the
// window is activated or when its control can take it no more, which push button looks
// like the default one, the moves that the dialog keys ask for, and the access keys'
// underlines.
#include "ui/form_win.h"

#include "ui/screenReader_win.h"

bool Form::Usable(HWND control) const {
  return control && (GetWindowLongW(control, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// The focus is the control's, or will be when the window is active again.
bool Form::HoldsFocus(HWND control) const {
  return control && (GetFocus() == control || (GetActiveWindow() != window_ && focus_ == control));
}

void Form::Focus(int id) {
  const Control& control = *Find(id);
  if (control.Spec->Kind == ControlKind::Edit || control.Spec->Kind == ControlKind::WritableEdit)
    SendMessageW(control.Window, EM_SETSEL, 0, -1);
  focus_ = control.Window;
  if (IsWindowVisible(window_)) SetFocus(control.Window);
  KeepDefaultInSight();
}

void Form::SetDefaultButton(int id) {
  defaultId_ = id;
  KeepDefaultInSight();
}

void Form::Announce(int id) { ScreenReader().Announce(Item(id), Text(id)); }

HWND Form::RemainingButton() const {
  if (HWND byDefault = Item(defaultId_); Usable(byDefault)) return byDefault;
  for (const Control& control : controls_)
    if (control.Spec->Kind == ControlKind::Button && Usable(control.Window)) return control.Window;
  return nullptr;
}

// A keyboard user is never left on nothing: a disabled or hidden control loses the
// focus, and the keys would then reach no window of the page.
void Form::FocusMovesOn() {
  HWND button = RemainingButton();
  if (button) defaultId_ = GetDlgCtrlID(button);
  focus_ = button ? button : window_;
  if (GetActiveWindow() == window_) SetFocus(focus_);
  KeepDefaultInSight();
}

// The focus comes back to the control (or the page itself) that had it, else to the
// button that is left, else to the first in the keyboard order. An option that is no
// longer chosen hands it to the chosen one of its group: Windows' automatic radio buttons
// choose themselves when they get the focus, and giving it back must not undo a choice
// made meanwhile (the welcome page's FormShow).
void Form::Activate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && (focus == window_ || IsChild(window_, focus))) focus_ = focus;
    return;
  }
  HWND target = focus_ && (focus_ == window_ || Usable(focus_)) ? focus_ : RemainingButton();
  if (!target) target = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (target) FocusControl(ChosenOption(target));
}

HWND Form::ChosenOption(HWND control) const {
  const Control* option = Find(control);
  if (!option || option->Spec->Kind != ControlKind::RadioButton) return control;
  for (HWND other = control;;) {
    if (SendMessageW(other, BM_GETCHECK, 0, 0) == BST_CHECKED) return other;
    other = GetNextDlgGroupItem(window_, other, FALSE);
    if (!other || other == control) return control;
  }
}

void Form::FocusControl(HWND control) {
  SetFocus(control);
  KeepDefaultInSight();
}

// Sent by the dialog keys (an arrow, a label's access key, which moves to the control
// after the label): an edit field that the keyboard reaches gets its whole text selected.
void Form::NextControl(WPARAM which, bool isHandle) {
  HWND focus = GetFocus();
  const bool inside = focus && IsChild(window_, focus);
  HWND target =
      isHandle ? reinterpret_cast<HWND>(which) : GetNextDlgTabItem(window_, inside ? focus : nullptr, which != 0);
  if (!target) return;
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
  FocusControl(target);
}

// Enter presses the focused push button, else the default one: that one is drawn so. The
// system's dialog keys take the look off every button when the focus goes to a field.
void Form::KeepDefaultInSight() {
  const Control* focused = Find(GetActiveWindow() == window_ ? GetFocus() : focus_);
  HWND byDefault = Item(defaultId_);
  HWND look = focused && focused->Spec->Kind == ControlKind::Button ? focused->Window
              : Usable(byDefault)                                   ? byDefault
                                                                    : nullptr;
  for (const Control& control : controls_) {
    if (control.Spec->Kind != ControlKind::Button) continue;
    const bool drawn = (GetWindowLongW(control.Window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (drawn != (control.Window == look))
      SendMessageW(control.Window, BM_SETSTYLE, drawn ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
  }
}

// The system's setting "underline access keys" shows them always; without it they show
// once Alt is pressed, until the window closes.
void Form::FollowKeyboardCues() {
  BOOL always = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0);
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(always ? UIS_CLEAR : UIS_SET, UISF_HIDEACCEL), 0);
}

void Form::ShowAccessKeys() { SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0); }
