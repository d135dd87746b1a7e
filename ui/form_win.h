// The thin window layer of the setup program's pages, on raw Win32.
//
// A page is a Form built from a table: the painted shapes (picture, rectangles, lines)
// and the controls, with positions and sizes in client pixels at 96 DPI that the form
// scales to the DPI of its monitor. The form dispatches the window's events to the
// handlers that a page overrides (FormCreate, FormShow, FormClose, FormDestroy, Click,
// Change, DateSelected, Timer). An exception that escapes a handler is shown in an error
// box and the program goes on, as with any GUI toolkit's default error handler.
//
// The pages have colours of their own (black text on white, a grey band); when the user
// turns high contrast on they take the system's colours instead, the banner picture
// excepted, and they follow the system's colours as they change.
//
// The keyboard works as in a dialog of the system: Tab and the arrows go through the
// controls in the table's order, Enter presses the default button, Escape the cancelling
// one, and a letter marked with "&" in a caption (underlined as the system's setting
// says) presses its button, or moves to the field after its label, with Alt.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

struct FontSpec {
  int Size = 12;  // pixels at 96 DPI: 12 is Segoe UI's 9 points
  int Weight = FW_NORMAL;
  bool Underline = false;
  bool operator==(const FontSpec&) const = default;
};

enum class ControlKind {
  Label,
  Button,
  CheckBox,
  RadioButton,  // one group with the radio buttons right before it
  Edit,         // read-only
  WritableEdit,
  FolderButton,   // a faded flat button showing an open folder; its text names it
  MonthCalendar,  // the system's month calendar; a picked day comes to DateSelected
  ProgressBar,    // the system's themed progress bar, from 0 to 1000
};
// The key that presses a push button from anywhere on its page.
enum class PageKey { None, Enter, Escape };
enum class LabelAlign { Left, Centre };

struct ControlSpec {
  int Id;
  ControlKind Kind;
  int X, Y, Width, Height;
  std::u16string_view Text;
  FontSpec Font = {};
  LabelAlign Align = LabelAlign::Centre;  // labels
  bool Checked = false;                   // check boxes and radio buttons
  PageKey Key = PageKey::None;            // push buttons: the default one, the cancelling one
};

enum class ShapeKind { Picture, Rectangle };

struct ShapeSpec {
  ShapeKind Kind;
  int X, Y, Width, Height;
  COLORREF Fill = kWhite;  // rectangles
  double Border = 0;       // border width at 96 DPI; 0: none
  COLORREF BorderColour = kBlack;
  // The system colours (COLOR_...) that stand for Fill and BorderColour in high contrast;
  // what stands on a COLOR_BTNFACE fill takes COLOR_BTNTEXT, on any other COLOR_WINDOWTEXT.
  int SystemFill = COLOR_WINDOW;
  int SystemBorder = COLOR_WINDOWTEXT;
};

struct PageLayout {
  std::u16string_view Caption;            // the design caption
  int ClientWidth, ClientHeight;          // at 96 DPI
  std::span<const ShapeSpec> Shapes;      // painted in this order, under the controls
  std::span<const ControlSpec> Controls;  // created in this order, the keyboard order
  bool TitleBar = true;                   // false: a bare frame, no caption, no close box
  bool StayOnTop = false;                 // above the other programs' windows
};

// A control's place in client pixels at 96 DPI.
struct ControlBounds {
  int X, Y, Width, Height;
};

// The page-chaining callbacks that a page holds: they close or move its opener.
using ClosePrevCallback = std::function<void()>;
using SetPrevPosCallback = std::function<void(int left, int top)>;

class Form {
public:
  explicit Form(const PageLayout& layout);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The window with its controls, hidden; then FormCreate.
  void Create();
  // FormDestroy; then the window goes.
  void Destroy();

  // Makes the window visible; FormShow runs first, each time it becomes visible.
  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // Shows the window and runs the events until it is closed.
  void ShowModal();
  // FormClose, then the window hides. Shown modally, the showing ends with it as soon
  // as control returns to the showing's event loop. The main window's close ends the
  // program.
  void Close();

  int Left() const;
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetCaption(std::u16string_view caption);
  // Centres the window on the work area of the primary monitor.
  void CentreOnWorkArea();
  HWND Handle() const { return window_; }

protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormClose() {}
  virtual void FormDestroy() {}
  virtual void Click(int /*id*/) {}                                     // a button was pressed
  virtual void Change(int /*id*/) {}                                    // a check box was ticked or unticked
  virtual void DateSelected(int /*id*/, const SYSTEMTIME& /*date*/) {}  // a day was picked
  virtual void Timer(int /*id*/) {}

  // The application's main window: closing it ends the program.
  void MakeMain() { main_ = true; }

  // Opening a page in this window's place: the page appears where this window is, this
  // window hides and waits until the page closes, then shows again if showAgain.
  void OpenPage(Form& page, bool showAgain = true);

  std::u16string Text(int id) const;
  void SetText(int id, std::u16string_view text);
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  void SetEnabled(int id, bool enabled);
  void SetVisible(int id, bool visible);
  // A control's place and the client width at 96 DPI, instead of the table's; they hold
  // at every DPI.
  void SetBounds(int id, const ControlBounds& bounds);
  void SetClientWidth(int width);
  // Gives the control the keyboard focus (now, or when the window is next activated); an
  // edit field gets its whole text selected, so that typing replaces it.
  void Focus(int id);
  // Makes the push button the default one: Enter presses it from any field, box or
  // option of the page, and it is drawn so.
  void SetDefaultButton(int id);
  // Tells a screen reader the control's text: a status that changed where the focus is
  // not, such as the end of a run.
  void Announce(int id);
  // The date that a month calendar shows and selects.
  void SetDate(int id, const SYSTEMTIME& date);
  // A run's progress, 0 to 1000, on a progress bar and on the taskbar button; the error
  // state on both; the button cleared.
  void ShowProgress(int id, int permille);
  void ShowProgressFailed(int id);
  void ClearTaskbarProgress();
  // Runs work on a thread of its own while this window keeps answering the system:
  // paints, the system's messages and tick (every 50 ms, on this thread) go on; the
  // user's input is dropped, and no handler of the page runs. The questions that work
  // asks (MsgDlg, InputDlg) are asked on this thread, modal over the page as ever. What
  // work throws is thrown here once it has ended.
  void RunAside(const std::function<void()>& work, const std::function<void()>& tick);

  // A timer whose handler runs every interval milliseconds until it is stopped.
  void StartTimer(int id, UINT interval);
  void StopTimer(int id);

private:
  struct Control {
    const ControlSpec* Spec;
    HWND Window;
    const ShapeSpec* Under;  // the shape that it stands on; null: the page
    ControlBounds Bounds;
  };
  struct Colours {
    COLORREF Back, Text;
  };

  friend void RunApplication(Form& mainWindow);

  static void RegisterWindowClass();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // One message of an event loop, with the keyboard of a dialog in the pages.
  static void DispatchOne(MSG& message);
  static bool IsUserInput(UINT message);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // During RunAside: what the window's event loop lets through.
  void PassMessagesBy();
  void Command(int id, int code, HWND control);
  void Notify(const NMHDR& header);
  HBRUSH ControlColours(HWND control, HDC dc);
  Colours ColoursOf(const Control* control) const;
  COLORREF FillOf(const ShapeSpec* shape) const;
  void FollowSystemColours();
  void Activate(bool active);
  // The chosen option of the radio group that holds control; control itself when it is
  // no option or none of its group is chosen.
  HWND ChosenOption(HWND control) const;
  // Enabled and shown (on a page that may be hidden).
  bool Usable(HWND control) const;
  bool HoldsFocus(HWND control) const;
  // The push button that is left to the keyboard: the default one, else the first usable
  // one in the keyboard order; null when none is.
  HWND RemainingButton() const;
  // The control that had the focus can take it no more: it goes to the button that is
  // left, which becomes the default, or to the page itself, so that keys still reach it.
  void FocusMovesOn();
  void FocusControl(HWND control);
  // WM_NEXTDLGCTL: the keyboard moves to a control, or to the next or previous one.
  void NextControl(WPARAM which, bool isHandle);
  // The default look on the focused push button, else on the default one.
  void KeepDefaultInSight();
  // The access keys' underlines: hidden until Alt is pressed unless the system's setting
  // shows them always.
  void FollowKeyboardCues();
  void ShowAccessKeys();
  void CreateTooltip();
  const Control* Find(int id) const;
  const Control* Find(HWND window) const;
  Control* Find(int id);
  HWND Item(int id) const;
  void Resize();
  void CreateControls();
  void ApplyDpi(UINT dpi);
  RECT Place(const Control& control);
  void WidenToText(RECT& rect, const ControlSpec& spec);
  void FitCalendar(HWND calendar, const RECT& box, FontSpec font);
  RECT Scaled(int x, int y, int width, int height) const;
  HFONT Font(const FontSpec& spec);
  HBRUSH Brush(COLORREF colour);
  void Paint(HDC dc);
  void PaintShapes(HDC dc, const RECT& client);  // the page's fill and shapes, on dc
  void DrawFolderButton(const DRAWITEMSTRUCT& item);
  void ReleaseGdi();

  const PageLayout& layout_;
  const DWORD style_;
  const DWORD exStyle_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  int clientWidth_;
  std::vector<Control> controls_;
  std::vector<std::pair<FontSpec, HFONT>> fonts_;
  std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
  HBITMAP banner_ = nullptr;  // the picture at the current DPI, made when first painted
  HWND tooltip_ = nullptr;    // the names of the controls that show a picture instead
  HWND focus_ = nullptr;      // the control (or the window) that had the focus when it deactivated
  int defaultId_ = 0;
  int cancelId_ = 0;
  bool highContrast_ = false;  // the system's colours instead of ours
  bool visible_ = false;
  bool main_ = false;
  bool modal_ = false;
  bool closeRequested_ = false;  // during a modal showing
  bool ended_ = false;           // the main window was closed: the program is ending
  bool running_ = false;         // RunAside is waiting for its work
};

// Destroys a form the way its opener does: FormDestroy, then the window and the object.
struct FormDeleter {
  void operator()(Form* form) const {
    form->Destroy();
    delete form;
  }
};
template <typename Page>
using FormPtr = std::unique_ptr<Page, FormDeleter>;

// Creates a page (its FormCreate runs).
template <typename Page>
FormPtr<Page> CreateForm() {
  FormPtr<Page> page(new Page());
  page->Create();
  return page;
}

// Shows the main window and runs the program's event loop until the window is closed.
void RunApplication(Form& mainWindow);

// The default error handler: the message in an error box with one OK button.
void ShowError(std::u16string_view message);
