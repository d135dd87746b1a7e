// The window layer's rules that the pages rely on: the order of events when a page
// closes its hidden opener, a modal showing, the default error handler, the repaint after
// a DPI change, the fonts of the texts, a run aside with its progress, and the keyboard
// (the focus that a disabled control loses, Escape, access keys, what a screen reader is
// told).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/appError.h"
#include "tests/support/scriptedDialogs.h"
#include "tests/support/testFont_win.h"
#include "ui/form_win.h"
#include "ui/pageStyle_win.h"
#include "ui/screenReader_win.h"
#include "ui/taskbar_win.h"
#include "util/utlDialogs.h"

namespace {
constexpr int kButton = 101;
constexpr int kLabel = 102;
constexpr int kTitle = 103;

const ControlSpec kControls[] = {
    {kButton, ControlKind::Button, 10, 10, 80, 22, u"Bouton"},
    {kLabel, ControlKind::Label, 10, 50, 150, 17, u"Étiquette"},
    {kTitle, ControlKind::Label, 10, 70, 150, 17, u"Titre", kSemiBold13},
};
const PageLayout kLayout{u"Fenêtre d'essai", 200, 100, {}, kControls};

// A form that writes its events to a log and runs a given action on each click.
class LoggedForm final : public Form {
public:
  LoggedForm(std::string name, std::vector<std::string>& log) : Form(kLayout), name_(std::move(name)), log_(log) {}

  std::function<void()> OnClick;
  std::function<void()> OnFirstShow;

  void PressLater() { PostMessageW(GetDlgItem(Handle(), kButton), BM_CLICK, 0, 0); }
  using Form::OpenPage;

protected:
  void FormCreate() override { log_.push_back(name_ + " create"); }
  void FormShow() override {
    log_.push_back(name_ + " show");
    if (OnFirstShow) std::exchange(OnFirstShow, nullptr)();
  }
  void FormClose() override { log_.push_back(name_ + " close"); }
  void FormDestroy() override { log_.push_back(name_ + " destroy"); }
  void Click(int id) override {
    log_.push_back(name_ + " click " + std::to_string(id));
    if (OnClick) OnClick();
  }

private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A page that closes itself, then its opener: the opener shows again once the page has
// returned, and its own showing ends only then.
TEST(Form, APageClosingItsOpenerClosesFirstThenTheOpenerEnds) {
  std::vector<std::string> log;
  FormPtr<LoggedForm> opener(new LoggedForm("opener", log));
  opener->Create();
  opener->OnFirstShow = [&] { opener->PressLater(); };
  opener->OnClick = [&] {
    {
      FormPtr<LoggedForm> page(new LoggedForm("page", log));
      page->Create();
      page->OnFirstShow = [&] { page->PressLater(); };
      page->OnClick = [&] {
        page->Close();
        opener->Close();
        log.push_back("page handler done");
      };
      opener->OpenPage(*page);
    }
    log.push_back("page gone");
  };
  opener->ShowModal();
  log.push_back("opener returned");

  const std::vector<std::string> expected = {"opener create",  "opener show",    "opener click 101",  "page create",
                                             "page show",      "page click 101", "page handler done", "page close",
                                             "opener show",    "page destroy",   "page gone",         "opener close",
                                             "opener returned"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(opener->Visible());
}

// While a form shows modally, the thread's other visible windows take no input; they
// get it back when the showing ends.
TEST(Form, AModalShowingDisablesTheOtherVisibleWindowsUntilItEnds) {
  std::vector<std::string> log;
  FormPtr<LoggedForm> visible(new LoggedForm("visible", log));
  visible->Create();
  visible->Show();
  FormPtr<LoggedForm> hidden(new LoggedForm("hidden", log));
  hidden->Create();
  FormPtr<LoggedForm> modal(new LoggedForm("modal", log));
  modal->Create();
  bool visibleEnabled = true, hiddenEnabled = false;
  modal->OnFirstShow = [&] { modal->PressLater(); };
  modal->OnClick = [&] {
    visibleEnabled = IsWindowEnabled(visible->Handle());
    hiddenEnabled = IsWindowEnabled(hidden->Handle());
    modal->Close();
  };
  modal->ShowModal();

  EXPECT_FALSE(visibleEnabled);
  EXPECT_TRUE(hiddenEnabled) << "a hidden window is left alone";
  EXPECT_TRUE(IsWindowEnabled(visible->Handle()));
}

// An exception that escapes a handler is shown in an error box; the form goes on.
TEST(Form, AnErrorInAHandlerIsShownAndTheFormGoesOn) {
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::OK);
  std::vector<std::string> log;
  FormPtr<LoggedForm> form(new LoggedForm("form", log));
  form->Create();
  int clicks = 0;
  form->OnFirstShow = [&] { form->PressLater(); };
  form->OnClick = [&] {
    if (++clicks == 1) {
      form->PressLater();
      throw AppError(u"Echec à la définition des données pour 'DisplayName'");
    }
    form->Close();
  };
  form->ShowModal();

  EXPECT_EQ(clicks, 2) << "the second click still reaches its handler";
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const MessageRequest& shown = dialogs.Messages().front();
  EXPECT_TRUE(shown.Text == u"Echec à la définition des données pour 'DisplayName'");
  EXPECT_EQ(shown.Kind, MsgKind::Error);
  EXPECT_TRUE(shown.Title == u"Erreur");
  EXPECT_EQ(shown.Buttons, std::vector<MsgButton>{MsgButton::OK});
}

// Memory exhausted in a handler is said in French, not as "std::bad_alloc".
TEST(Form, MemoryExhaustedInAHandlerIsSaidInFrench) {
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgButton::OK);
  std::vector<std::string> log;
  FormPtr<LoggedForm> form(new LoggedForm("form", log));
  form->Create();
  int clicks = 0;
  form->OnFirstShow = [&] { form->PressLater(); };
  form->OnClick = [&] {
    if (++clicks == 1) {
      form->PressLater();
      throw std::bad_alloc();
    }
    form->Close();
  };
  form->ShowModal();

  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const MessageRequest& shown = dialogs.Messages().front();
  EXPECT_TRUE(shown.Text == kOutOfMemory);
  EXPECT_EQ(shown.Text.find(u"bad_alloc"), std::u16string::npos);
  EXPECT_EQ(shown.Kind, MsgKind::Error);
}

// A DPI change gives the controls new fonts and places: each of them repaints whole, not
// only the part that its move uncovered.
TEST(Form, ADpiChangeRepaintsEveryControlWhole) {
  std::vector<std::string> log;
  FormPtr<LoggedForm> form(new LoggedForm("form", log));
  form->Create();
  form->Show();
  HWND window = form->Handle();
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

  RECT suggested;
  GetWindowRect(window, &suggested);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

  for (int id : {kButton, kLabel}) {
    SCOPED_TRACE(testing::Message() << "control " << id);
    HWND control = GetDlgItem(window, id);
    RECT client;
    GetClientRect(control, &client);
    EXPECT_EQ(client.bottom, MulDiv(id == kButton ? 22 : 17, 144, 96)) << "laid out at 144 DPI";
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    HRGN whole = CreateRectRgnIndirect(&client);
    EXPECT_NE(GetUpdateRgn(control, pending, FALSE), ERROR);
    EXPECT_TRUE(EqualRgn(pending, whole));
    DeleteObject(pending);
    DeleteObject(whole);
  }
}

// GDI draws "Segoe UI" asked at FW_SEMIBOLD as bold: a semi-bold text takes the face
// "Segoe UI Semibold" at the normal weight where the system has it (here a font of the
// test's own by that name), and Segoe UI at FW_SEMIBOLD where it does not.
TEST(Form, SemiBoldTextsTakeTheSemiboldFaceWhereTheSystemHasIt) {
  struct Case {
    bool SemiboldFace;
    int Id;
    const wchar_t* Face;
    LONG Weight;
  };
  const Case cases[] = {
      {false, kTitle, L"Segoe UI", FW_SEMIBOLD},
      {false, kLabel, L"Segoe UI", FW_NORMAL},
      {true, kTitle, L"Segoe UI Semibold", FW_NORMAL},
      {true, kLabel, L"Segoe UI", FW_NORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    std::optional<InstalledTestFont> semibold;
    if (c.SemiboldFace) {
      semibold.emplace(u"Segoe UI Semibold", std::vector<char32_t>{U'A'});
      ASSERT_TRUE(semibold->Installed());
    }
    std::vector<std::string> log;
    FormPtr<LoggedForm> form(new LoggedForm("form", log));
    form->Create();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(form->Handle(), c.Id), WM_GETFONT, 0, 0));
    LOGFONTW chosen{};
    ASSERT_TRUE(GetObjectW(font, sizeof chosen, &chosen));
    EXPECT_STREQ(chosen.lfFaceName, c.Face);
    EXPECT_EQ(chosen.lfWeight, c.Weight);
  }
}
}  // namespace

namespace {
constexpr int kBar = 104;
const ControlSpec kRunControls[] = {
    {kButton, ControlKind::Button, 10, 10, 80, 22, u"Bouton"},
    {kBar, ControlKind::ProgressBar, 10, 50, 150, 14, u""},
};
const PageLayout kRunLayout{u"Fenêtre d'essai", 200, 100, {}, kRunControls};

// A form whose first click runs its work aside.
class RunningForm final : public Form {
public:
  RunningForm() : Form(kRunLayout) {}
  std::function<void()> OnClick;
  int Clicks = 0;
  using Form::ClearTaskbarProgress;
  using Form::RunAside;
  using Form::ShowProgress;
  using Form::ShowProgressFailed;

protected:
  void FormShow() override { PostMessageW(GetDlgItem(Handle(), kButton), BM_CLICK, 0, 0); }
  void Click(int) override {
    ++Clicks;
    OnClick();
  }
};

// The thread on which each question was asked.
class ThreadRecordingDialogs final : public DialogBackend {
public:
  ThreadRecordingDialogs() : previous_(SetDialogBackend(this)) {}
  ~ThreadRecordingDialogs() override { SetDialogBackend(previous_); }
  MsgButton ShowMessage(const MessageRequest&) override {
    threads.push_back(GetCurrentThreadId());
    return MsgButton::Yes;
  }
  InputOutcome ShowInput(const InputRequest&) override { return {}; }
  std::vector<DWORD> threads;

private:
  DialogBackend* previous_;
};

// What the taskbar button was told.
class RecordingTaskbar final : public TaskbarButton {
public:
  RecordingTaskbar() : previous_(SetTaskbar(this)) {}
  ~RecordingTaskbar() override { SetTaskbar(previous_); }
  void SetProgress(HWND, int permille) override { calls.push_back("progress " + std::to_string(permille)); }
  void SetError(HWND) override { calls.push_back("error"); }
  void Clear(HWND) override { calls.push_back("clear"); }
  std::vector<std::string> calls;

private:
  TaskbarButton* previous_;
};
}  // namespace

// The window answers while the work runs; the user's clicks and a close do nothing
// meanwhile; questions are asked on the window's thread; what the work throws comes back.
TEST(Form, WorkAsideLeavesTheWindowAnsweringAndItsHandlersWaiting) {
  ThreadRecordingDialogs dialogs;
  FormPtr<RunningForm> form(new RunningForm());
  form->Create();
  const DWORD windowThread = GetCurrentThreadId();
  int ticks = 0;
  std::vector<bool> answered;
  std::u16string thrown;
  form->OnClick = [&] {
    try {
      form->RunAside(
          [&] {
            HWND window = form->Handle();
            PostMessageW(GetDlgItem(window, kButton), BM_CLICK, 0, 0);
            PostMessageW(window, WM_CLOSE, 0, 0);
            for (int i = 0; i < 5; ++i) {
              DWORD_PTR result = 0;
              answered.push_back(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 250, &result) != 0);
              Sleep(60);
            }
            EXPECT_EQ(MsgDlg(u"Réessayer ?", u"YN", u"N", u"W"), u"Y");
            throw AppError(u"Erreur d'écriture");
          },
          [&] { ++ticks; });
    } catch (const AppError& error) {
      thrown = error.Message();
    }
    form->Close();
  };
  form->ShowModal();

  EXPECT_EQ(form->Clicks, 1) << "the click posted during the run reached no handler";
  EXPECT_EQ(answered, std::vector<bool>(5, true));
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(dialogs.threads, std::vector<DWORD>{windowThread});
  EXPECT_TRUE(thrown == u"Erreur d'écriture");
}

TEST(Form, ProgressGoesToTheBarAndTheTaskbarButton) {
  RecordingTaskbar taskbar;
  FormPtr<RunningForm> form(new RunningForm());
  form->Create();
  HWND bar = GetDlgItem(form->Handle(), kBar);
  form->ShowProgress(kBar, 420);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 420);
  form->ShowProgressFailed(kBar);
  // (Wine's bar keeps no error state to read back; Windows' shows it red.)
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 420) << "it stays where the error came";
  form->ClearTaskbarProgress();
  EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"progress 420", "error", "clear"}));
}

namespace {
constexpr int kForward = 111;
constexpr int kCancel = 112;
constexpr int kBack = 113;
constexpr int kBox = 114;
constexpr int kStatus = 115;
const ControlSpec kKeyboardControls[] = {
    {kForward, ControlKind::Button, 10, 10, 80, 22, u"&Suivant >", {}, LabelAlign::Centre, false, PageKey::Enter},
    {kCancel, ControlKind::Button, 100, 10, 80, 22, u"Annuler", {}, LabelAlign::Centre, false, PageKey::Escape},
    {kBack, ControlKind::Button, 190, 10, 80, 22, u"< &Précédent"},
    {kBox, ControlKind::CheckBox, 10, 40, 150, 19, u"&Case"},
    {kStatus, ControlKind::Label, 10, 70, 150, 17, u"Installation terminée."},
};
const PageLayout kKeyboardLayout{u"Fenêtre d'essai", 280, 100, {}, kKeyboardControls};

// A form that logs its clicks; "< Précédent" disables "Annuler", "Suivant >" closes it.
class KeyboardForm final : public Form {
public:
  KeyboardForm() : Form(kKeyboardLayout) {}
  std::vector<int> Clicks;
  using Form::Announce;
  using Form::Focus;
  using Form::SetDefaultButton;
  using Form::SetEnabled;
  using Form::SetVisible;
  HWND ControlOf(int id) const { return GetDlgItem(Handle(), id); }
  // The push buttons drawn as the default one.
  std::vector<int> DefaultLooks() const {
    std::vector<int> ids;
    for (int id : {kForward, kCancel, kBack})
      if ((GetWindowLongW(ControlOf(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ids.push_back(id);
    return ids;
  }

protected:
  void Click(int id) override {
    Clicks.push_back(id);
    if (id == kBack) SetEnabled(kCancel, false);
    if (id == kForward) Close();
  }
};

// What the screen reader was told.
class RecordingScreenReader final : public ScreenReaderNotice {
public:
  RecordingScreenReader() : previous_(SetScreenReader(this)) {}
  ~RecordingScreenReader() override { SetScreenReader(previous_); }
  void Announce(HWND source, std::u16string_view text) override { told.push_back({source, std::u16string(text)}); }
  std::vector<std::pair<HWND, std::u16string>> told;

private:
  ScreenReaderNotice* previous_;
};
}  // namespace

// A control that loses the focus by being disabled or hidden hands it to the button left,
// which becomes the default one (Enter presses it); with no button left, the page itself
// keeps the keys. A page may then choose its default button and focus again.
TEST(Form, TheFocusOfADisabledControlGoesToTheButtonLeftOrToThePage) {
  FormPtr<KeyboardForm> form(new KeyboardForm());
  form->Create();
  form->Show();
  SetForegroundWindow(form->Handle());
  form->Focus(kForward);
  ASSERT_EQ(GetFocus(), form->ControlOf(kForward));
  EXPECT_EQ(form->DefaultLooks(), std::vector<int>{kForward});

  struct Step {
    int Id;
    bool Hide;    // else disable
    int Focused;  // 0: the page itself
    int Default;  // what DM_GETDEFID gives, 0 for none
  };
  const Step steps[] = {{kForward, false, kCancel, kCancel}, {kCancel, true, kBack, kBack}, {kBack, false, 0, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "control " << step.Id);
    if (step.Hide)
      form->SetVisible(step.Id, false);
    else
      form->SetEnabled(step.Id, false);
    EXPECT_EQ(GetFocus(), step.Focused ? form->ControlOf(step.Focused) : form->Handle());
    const LRESULT byDefault = SendMessageW(form->Handle(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(byDefault) == DC_HASDEFID ? LOWORD(byDefault) : 0, step.Default);
    EXPECT_EQ(form->DefaultLooks(), step.Default ? std::vector<int>{step.Default} : std::vector<int>{});
  }

  form->SetEnabled(kBack, true);
  form->SetDefaultButton(kBack);
  form->Focus(kBox);
  EXPECT_EQ(GetFocus(), form->ControlOf(kBox));
  EXPECT_EQ(form->DefaultLooks(), std::vector<int>{kBack}) << "on the default one while a box has the focus";
}

// Escape does what the cancelling button does, as long as it could be pressed; Alt and a
// letter press a button or tick a box; Enter on a box presses the default button.
TEST(Form, EscapeAndAccessKeysPressTheirButtons) {
  FormPtr<KeyboardForm> form(new KeyboardForm());
  form->Create();
  HWND forward = form->ControlOf(kForward);
  const auto key = [&](UINT message, WPARAM code) { PostMessageW(forward, message, code, 1 | 1 << 29); };
  key(WM_KEYDOWN, VK_ESCAPE);                                     // "Annuler"
  key(WM_SYSCHAR, u'p');                                          // "< Précédent", which disables "Annuler"
  key(WM_KEYDOWN, VK_ESCAPE);                                     // nothing
  key(WM_SYSCHAR, u'c');                                          // the box ticked, and the focus on it
  PostMessageW(form->ControlOf(kBox), WM_KEYDOWN, VK_RETURN, 1);  // "Suivant >", which closes the form
  form->ShowModal();
  EXPECT_EQ(form->Clicks, (std::vector<int>{kCancel, kBack, kForward}));
  EXPECT_EQ(SendMessageW(form->ControlOf(kBox), BM_GETCHECK, 0, 0), BST_CHECKED);
}

namespace {
// The UI states that the thread's windows are asked to take (WM_CHANGEUISTATE), as a hook
// of the thread sees them.
class UiStateRequests {
public:
  UiStateRequests() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &Record, nullptr, GetCurrentThreadId())) { seen.clear(); }
  ~UiStateRequests() { UnhookWindowsHookEx(hook_); }
  UiStateRequests(const UiStateRequests&) = delete;
  UiStateRequests& operator=(const UiStateRequests&) = delete;
  static inline std::vector<std::pair<HWND, WPARAM>> seen;

private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_CHANGEUISTATE) seen.push_back({sent.hwnd, sent.wParam});
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK hook_;
};
}  // namespace

// The access keys' underlines as the system's setting says: always, or once Alt is
// pressed. (Wine keeps no UI state, and always shows them: the requests are what counts.)
TEST(Form, AccessKeysAreUnderlinedAsTheSystemSays) {
  BOOL earlier = TRUE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &earlier, 0);
  const WPARAM hide = MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), show = MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL);
  for (const bool always : {true, false}) {
    SCOPED_TRACE(always ? "always" : "once Alt is pressed");
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(always)), 0);
    const UiStateRequests requests;
    FormPtr<KeyboardForm> form(new KeyboardForm());
    form->Create();
    HWND forward = form->ControlOf(kForward);
    PostMessageW(forward, WM_SYSKEYDOWN, VK_MENU, 1 | 1 << 29);
    PostMessageW(forward, BM_CLICK, 0, 0);  // closes the form
    form->ShowModal();
    const std::vector<std::pair<HWND, WPARAM>> expected = {{form->Handle(), always ? show : hide},
                                                           {form->Handle(), show}};
    EXPECT_EQ(UiStateRequests::seen, expected);
  }
  SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(earlier)), 0);
}

TEST(Form, AStatusIsToldToTheScreenReader) {
  RecordingScreenReader reader;
  FormPtr<KeyboardForm> form(new KeyboardForm());
  form->Create();
  form->Announce(kStatus);
  ASSERT_EQ(reader.told.size(), 1u);
  EXPECT_EQ(reader.told[0].first, form->ControlOf(kStatus));
  EXPECT_TRUE(reader.told[0].second == u"Installation terminée.");
}
