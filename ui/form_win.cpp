/*
 * Builds each page window from its layout table and turns Win32 messages into calls to the page's
 * virtual handlers, each wrapped by Guarded so that a throw becomes an error box. Procedure ties a
 * window to its Form through GWLP_USERDATA at WM_NCCREATE, and HandleMessage routes commands,
 * notifications and timers from there. DispatchOne is the single step of both event loops,
 * RunApplication's and ShowModal's, and adds a dialog's keyboard to the pages. ShowModal, Close
 * and OpenPage share the modal_, closeRequested_, visible_ and ended_ flags: a modal Close only
 * sets a flag that ShowModal's loop reads after the current message.
 */
#include "ui/form_win.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/appError.h"
#include "platform/systemLibrary_win.h"
#include "platform/wideText_win.h"
#include "resources/resourceIds.h"
#include "util/dpi_win.h"
#include "util/utlDialogs.h"

namespace {
// The class name is also how IsForm tells the pages' windows from message boxes and controls, so
// only windows of this class get the dialog keyboard.
constexpr wchar_t kClassName[] = L"OrvelinSetupPage";
// Fixed size, a single border, only the close box in the title bar; or a bare dialog
// frame.
constexpr DWORD kTitledStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kBareStyle = WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN;

// Runs a handler; what it throws is shown (ErrorText) and goes no further.
template <typename Handler>
void Guarded(Handler&& handler) noexcept {
  // Because the function is noexcept, an exception thrown by ShowError itself ends in
  // std::terminate.
  try {
    handler();
  } catch (...) {
    ShowError(ErrorText(std::current_exception()));
  }
}

bool IsForm(HWND window) {
  // GetClassNameW returns 0 for a window that no longer exists, so a destroyed window is never
  // taken for a form.
  wchar_t name[64] = {};
  return window && GetClassNameW(window, name, 64) && lstrcmpW(name, kClassName) == 0;
}

// The form of a window of ours; null once it is destroyed.
Form* FormOf(HWND window) {
  // Destroy clears the user data before the window goes, so FormOf gives null from then on.
  return IsForm(window) ? reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

// The thread's other visible windows, disabled while a modal window shows.
class OtherWindowsDisabled {
public:
  explicit OtherWindowsDisabled(HWND modal) : modal_(modal) {
    // Only visible, enabled windows are disabled and recorded, so the destructor re-enables just
    // those and leaves already disabled ones as they were.
    EnumThreadWindows(GetCurrentThreadId(), &Disable, reinterpret_cast<LPARAM>(this));
  }
  ~OtherWindowsDisabled() {
    // A window destroyed during the modal showing is skipped.
    for (HWND window : disabled_)
      if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
  static BOOL CALLBACK Disable(HWND window, LPARAM self) {
    auto& state = *reinterpret_cast<OtherWindowsDisabled*>(self);
    if (window != state.modal_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      state.disabled_.push_back(window);
    }
    // TRUE keeps the enumeration going through all the thread's windows.
    return TRUE;
  }

  HWND modal_;
  std::vector<HWND> disabled_;
};
}  // namespace

bool Form::IsUserInput(UINT message) {
  // Keys, client-area mouse and non-client mouse messages; used both to drop input during RunAside
  // and to refresh the default look after input.
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The keyboard interface of dialogs (Tab, arrows, Enter, Escape, access keys) in the
// pages; Alt shows the access keys; and the default look follows where the user's key or
// click has put the focus (the form may have gone meanwhile).
void Form::DispatchOne(MSG& message) {
  // A message sent to a control is judged by the top-level window that holds it.
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (!IsForm(root)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return;
  }
  if (Form* form = FormOf(root); form && message.message == WM_SYSKEYDOWN && message.wParam == VK_MENU)
    form->ShowAccessKeys();
  // When IsDialogMessageW has handled the key itself (Tab, Enter, Escape, access keys), the
  // message must not be dispatched again.
  if (!IsDialogMessageW(root, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The form is looked up again instead of reusing the one above, because the dispatch may have
  // run Destroy.
  if (Form* form = FormOf(root); form && IsUserInput(message.message)) form->KeepDefaultInSight();
}

void Form::RegisterWindowClass() {
  // A function-local static is initialised once per process, so the class is registered only once
  // however many forms are created; a failed registration is not retried and CreateWindowExW then
  // fails in Create.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Form::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(ORVELIN_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // The common controls that the pages use beside the standard ones.
    RegisterCommonControls(ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES);
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

void ShowError(std::u16string_view message) { MsgDlg(message, u"O", u"O", u"E"); }

// WS_EX_CONTROLPARENT lets the dialog keyboard reach controls inside child windows.
Form::Form(const PageLayout& layout)
    : layout_(layout),
      style_(layout.TitleBar ? kTitledStyle : kBareStyle),
      exStyle_(WS_EX_CONTROLPARENT | (layout.StayOnTop ? WS_EX_TOPMOST : 0)),
      clientWidth_(layout.ClientWidth) {}

Form::~Form() {
  // FormDestroy does not run here; only a window that Destroy has not already destroyed goes.
  if (window_) DestroyWindow(window_);
  ReleaseGdi();
}

void Form::Create() {
  RegisterWindowClass();
  const UINT dpi = SystemDpi();
  // The window is first sized at the system DPI because its monitor is unknown until it exists;
  // ApplyDpi then refits it to the window's own DPI.
  const SIZE outer = OuterSize(::Scaled(clientWidth_, dpi), ::Scaled(layout_.ClientHeight, dpi), style_, exStyle_, dpi);
  const std::u16string caption(layout_.Caption);
  // this travels as the creation parameter; Procedure stores it at WM_NCCREATE, so window_ is set
  // during the creation messages.
  window_ = CreateWindowExW(exStyle_, kClassName, W(caption), style_, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) throw AppError(u"Création de la fenêtre impossible");
  dpi_ = WindowDpi(window_);
  FollowSystemColours();
  CreateControls();
  CreateTooltip();
  FollowKeyboardCues();
  ApplyDpi(dpi_);
  // FormCreate runs last, so its handler can already use the controls.
  Guarded([this] { FormCreate(); });
}

void Form::Destroy() {
  if (!window_) return;
  Guarded([this] { FormDestroy(); });
  // The user data is cleared first so that the messages sent during destruction go to
  // DefWindowProcW and not to the form.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  window_ = nullptr;
  ReleaseGdi();
}

void Form::Show() {
  // Once the main window has ended the program, no page shows again.
  if (visible_ || ended_) return;
  // Set before FormShow so that a Hide inside the handler, which clears it, is seen below.
  visible_ = true;
  Guarded([this] { FormShow(); });
  // The show handler may have closed or hidden the window again.
  if (visible_ && !ended_) ShowWindow(window_, SW_SHOW);
}

void Form::Hide() {
  visible_ = false;
  ShowWindow(window_, SW_HIDE);
}

void Form::ShowModal() {
  // Reset so that a close request left over from an earlier showing does not end this one at once.
  modal_ = true;
  closeRequested_ = false;
  {
    const OtherWindowsDisabled others(window_);
    Show();
    MSG message;
    while (!closeRequested_) {
      // GetMessageW gives 0 for WM_QUIT and -1 on failure; both end the showing.
      if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
        // The program is ending: the showing ends too, and the loop outside learns it.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      DispatchOne(message);
    }
    modal_ = false;
    // A modal Close only sets the flag, so FormClose runs here, once per showing, also when the
    // loop ended on WM_QUIT.
    Guarded([this] { FormClose(); });
  }
  // Hidden once the others are enabled again, so that the activation goes back to them.
  Hide();
}

void Form::Close() {
  if (modal_) {
    // ShowModal's loop sees this after the current message is dispatched and then runs FormClose
    // and hides.
    closeRequested_ = true;
    return;
  }
  if (ended_) return;  // the program is ending already: one close only
  Guarded([this] { FormClose(); });
  Hide();
  if (main_) {
    ended_ = true;
    PostQuitMessage(0);
  }
}

void Form::OpenPage(Form& page, bool showAgain) {
  // The page takes this window's top-left corner before this one hides; ShowModal then blocks
  // until the page closes.
  page.SetLeft(Left());
  page.SetTop(Top());
  Hide();
  page.ShowModal();
  if (showAgain) Show();
}

int Form::Left() const {
  RECT rect;
  GetWindowRect(window_, &rect);
  return rect.left;
}

int Form::Top() const {
  RECT rect;
  GetWindowRect(window_, &rect);
  return rect.top;
}

void Form::SetLeft(int left) {
  // SWP_NOSIZE makes the 0, 0 size ignored; the order and the activation stay as they were.
  SetWindowPos(window_, nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetTop(int top) {
  SetWindowPos(window_, nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetCaption(std::u16string_view caption) { SetWindowTextW(window_, W(std::u16string(caption))); }

void Form::CentreOnWorkArea() { CentreWindow(window_, nullptr); }

const Form::Control* Form::Find(int id) const {
  // A linear search; with duplicate ids the first control in the table wins.
  for (const Control& control : controls_)
    if (control.Spec->Id == id) return &control;
  return nullptr;
}

Form::Control* Form::Find(int id) { return const_cast<Control*>(std::as_const(*this).Find(id)); }

const Form::Control* Form::Find(HWND window) const {
  for (const Control& control : controls_)
    if (control.Window == window) return &control;
  return nullptr;
}

HWND Form::Item(int id) const {
  const Control* control = Find(id);
  return control ? control->Window : nullptr;
}

std::u16string Form::Text(int id) const {
  HWND control = Item(id);
  // The length excludes the terminator, yet GetWindowTextW counts it: for "Next" the string holds
  // 4 units and the call gets 5, the fifth being the string's own terminating null.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)), u'\0');
  GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()) + 1);
  return text;
}

void Form::SetText(int id, std::u16string_view text) {
  const std::u16string words(text);
  const Control* control = Find(id);
  if (!control) return;
  SetWindowTextW(control->Window, W(words));
  // A progress bar has no words of its own: the label before it names it for screen
  // readers, as it changes.
  if (control + 1 != controls_.data() + controls_.size() && control[1].Spec->Kind == ControlKind::ProgressBar)
    SetWindowTextW(control[1].Window, W(words));
}

// BST_INDETERMINATE counts as unchecked.
bool Form::Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Form::SetChecked(int id, bool checked) {
  SendMessageW(Item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Form::SetEnabled(int id, bool enabled) {
  HWND control = Item(id);
  // Read before the change, because a disabled or hidden control loses the focus and the test
  // would no longer tell.
  const bool focused = HoldsFocus(control);
  EnableWindow(control, enabled);
  if (focused && !enabled) FocusMovesOn();
}

void Form::SetVisible(int id, bool visible) {
  HWND control = Item(id);
  const bool focused = HoldsFocus(control);
  ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
  if (focused && !visible) FocusMovesOn();
}

void Form::SetBounds(int id, const ControlBounds& bounds) {
  Control& control = *Find(id);
  control.Bounds = bounds;
  Place(control);
}

void Form::SetClientWidth(int width) {
  clientWidth_ = width;
  Resize();
}

void Form::SetDate(int id, const SYSTEMTIME& date) {
  // Copied because MCM_SETCURSEL takes its date through a non-const pointer in lParam.
  SYSTEMTIME selected = date;
  SendMessageW(Item(id), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
}

// With no callback, each interval posts WM_TIMER with this id, which reaches Timer.
void Form::StartTimer(int id, UINT interval) { SetTimer(window_, id, interval, nullptr); }

void Form::StopTimer(int id) { KillTimer(window_, id); }

LRESULT CALLBACK Form::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the earliest message carrying the creation parameters; any message before it
  // finds no form and goes to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* creating = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    creating->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return form ? form->HandleMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // While a run is aside, the page's handlers wait: no click, timer or close reaches them.
  if (running_ && (message == WM_COMMAND || message == WM_NOTIFY || message == WM_TIMER || message == WM_CLOSE))
    return 0;
  switch (message) {
    case WM_COMMAND:
      // The low word is the id, the high word the notification code, and lParam the control, null
      // for commands from no control.
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_TIMER:
      Guarded([&] { Timer(static_cast<int>(wParam)); });
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Paints into a device context given by the sender, as themed controls do when they draw
      // their parent's background.
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(ControlColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_DRAWITEM:
      DrawFolderButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case DM_GETDEFID: {
      HWND button = Item(defaultId_);
      // IsDialogMessageW asks this when Enter is pressed; 0 means no default, so Enter presses
      // nothing while the default button is missing, disabled or hidden.
      if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) return 0;
      return MAKELRESULT(defaultId_, DC_HASDEFID);
    }
    case DM_SETDEFID:
      defaultId_ = static_cast<int>(wParam);
      return TRUE;
    case WM_ACTIVATE:
      Activate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SYSCOLORCHANGE:
      FollowSystemColours();
      return 0;
    case WM_SETTINGCHANGE:
      // For a system parameter change, wParam names the parameter that changed.
      if (wParam == SPI_SETHIGHCONTRAST) FollowSystemColours();
      if (wParam == SPI_SETKEYBOARDCUES) FollowKeyboardCues();
      return 0;
    case WM_NEXTDLGCTL:
      // A nonzero low word of lParam means wParam is a control's handle, else a direction.
      NextControl(wParam, LOWORD(lParam) != 0);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; the two words of wParam hold the same new DPI.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wParam));
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Form::Command(int id, int code, HWND window) {
  // Escape comes as IDCANCEL from no control: it does what the page's cancelling button
  // does, where that button could be pressed.
  if (!window && id == IDCANCEL) {
    // cancelId_ starts at 0, so Escape does nothing on a page with no usable cancelling button.
    if (Usable(Item(cancelId_))) Guarded([&] { Click(cancelId_); });
    return;
  }
  // Found by handle, so IDOK or IDCANCEL sent by the dialog manager for Enter matches no control.
  const Control* control = Find(window);
  // Only what a user can press: Enter and Escape also come here as IDOK and IDCANCEL.
  if (!control || code != BN_CLICKED || !IsWindowEnabled(window) || !IsWindowVisible(window)) return;
  switch (control->Spec->Kind) {
    case ControlKind::Button:
    case ControlKind::FolderButton:
      Guarded([&] { Click(id); });
      break;
    case ControlKind::CheckBox:
      Guarded([&] { Change(id); });
      break;
    default:
      break;
  }
}

void Form::Notify(const NMHDR& header) {
  const Control* control = Find(header.hwndFrom);
  // Only a day the user picks, MCN_SELECT from a month calendar, reaches DateSelected.
  if (!control || control->Spec->Kind != ControlKind::MonthCalendar || header.code != MCN_SELECT) return;
  // NMSELCHANGE begins with its NMHDR, so the same block is read as the larger structure.
  const auto& selection = reinterpret_cast<const NMSELCHANGE&>(header);
  Guarded([&] { DateSelected(control->Spec->Id, selection.stSelStart); });
}

void RunApplication(Form& mainWindow) {
  mainWindow.Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Form::DispatchOne(message);
}
