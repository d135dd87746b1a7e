// The layout of a form: its controls made from the page's table, placed and sized at the
// DPI of the window's monitor, widened where a text needs more room, with their fonts.
#include "ui/form_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/scoped_win.h"
#include "platform/wideText_win.h"
#include "ui/uiFont_win.h"
#include "util/dpi_win.h"

namespace {
constexpr int kSmallestFont = 8;  // pixels at 96 DPI

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// A label's "&" marks an access key only where its table text has one: the texts that a
// page writes into the others are shown as they are.
bool MarksAccessKey(const ControlSpec& spec) { return spec.Text.find(u'&') != std::u16string_view::npos; }
}  // namespace

void Form::CreateControls() {
  bool inRadioGroup = false;
  for (const ControlSpec& spec : layout_.Controls) {
    const wchar_t* className = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    const bool continuesGroup = spec.Kind == ControlKind::RadioButton && inRadioGroup;
    inRadioGroup = spec.Kind == ControlKind::RadioButton;
    if (!continuesGroup) style |= WS_GROUP;
    switch (spec.Kind) {
      case ControlKind::Label:
        className = L"STATIC";
        style |= (MarksAccessKey(spec) ? 0 : SS_NOPREFIX) | SS_CENTERIMAGE |
                 (spec.Align == LabelAlign::Centre ? SS_CENTER : SS_LEFT);
        break;
      case ControlKind::Button:
        style |= WS_TABSTOP | (spec.Key == PageKey::Enter ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (spec.Key == PageKey::Enter) defaultId_ = spec.Id;
        if (spec.Key == PageKey::Escape) cancelId_ = spec.Id;
        break;
      case ControlKind::CheckBox:
        style |= WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
      case ControlKind::RadioButton:
        style |= BS_AUTORADIOBUTTON | (continuesGroup ? 0 : WS_TABSTOP);
        break;
      case ControlKind::Edit:
      case ControlKind::WritableEdit:
        className = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | (spec.Kind == ControlKind::Edit ? ES_READONLY : 0);
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::FolderButton:
        style |= WS_TABSTOP | BS_OWNERDRAW;
        break;
      case ControlKind::MonthCalendar:
        className = MONTHCAL_CLASSW;
        style |= WS_TABSTOP;
        break;
      case ControlKind::ProgressBar:
        className = PROGRESS_CLASSW;
        break;
    }
    // A progress bar takes the text of the label before it, which names it (SetText).
    const bool named = spec.Kind == ControlKind::ProgressBar && !controls_.empty() &&
                       controls_.back().Spec->Kind == ControlKind::Label;
    const std::u16string text(named ? controls_.back().Spec->Text : spec.Text);
    HWND control =
        CreateWindowExW(exStyle, className, W(text), style, 0, 0, 0, 0, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.Id)), GetModuleHandleW(nullptr), nullptr);
    if (spec.Checked) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    if (spec.Kind == ControlKind::ProgressBar) SendMessageW(control, PBM_SETRANGE32, 0, 1000);

    // What lies under the control: the last painted shape below its middle.
    const ShapeSpec* under = nullptr;
    const POINT middle{spec.X + spec.Width / 2, spec.Y + spec.Height / 2};
    for (const ShapeSpec& shape : layout_.Shapes) {
      const RECT area{shape.X, shape.Y, shape.X + shape.Width, shape.Y + shape.Height};
      if (Contains(area, middle)) under = &shape;
    }
    controls_.push_back({&spec, control, under, {spec.X, spec.Y, spec.Width, spec.Height}});
  }
}

RECT Form::Scaled(int x, int y, int width, int height) const {
  return {::Scaled(x, dpi_), ::Scaled(y, dpi_), ::Scaled(x + width, dpi_), ::Scaled(y + height, dpi_)};
}

void Form::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  ReleaseGdi();
  Resize();
  for (const Control& control : controls_) {
    const ControlSpec& spec = *control.Spec;
    const RECT rect = Place(control);
    SendMessageW(control.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font(spec.Font)), FALSE);
    if (spec.Kind == ControlKind::MonthCalendar) FitCalendar(control.Window, rect, spec.Font);
  }
  if (tooltip_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font({})), FALSE);
  RedrawWithChildren(window_);
}

// A folder button shows a picture: its name, which a screen reader reads, is also its
// tooltip, for the eye.
void Form::CreateTooltip() {
  for (const Control& control : controls_) {
    if (control.Spec->Kind != ControlKind::FolderButton) continue;
    if (!tooltip_)
      tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    std::u16string name(control.Spec->Text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control.Window);
    tool.lpszText = const_cast<LPWSTR>(W(name));  // copied by the tooltip
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Puts the control at its bounds at the current DPI; returns where.
RECT Form::Place(const Control& control) {
  const ControlSpec& spec = *control.Spec;
  const ControlBounds& at = control.Bounds;
  RECT rect = Scaled(at.X, at.Y, at.Width, at.Height);
  if ((spec.Kind == ControlKind::Label && spec.Align == LabelAlign::Centre) || spec.Kind == ControlKind::Button)
    WidenToText(rect, spec);
  SetWindowPos(control.Window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return rect;
}

void Form::Resize() {
  const SIZE outer =
      OuterSize(::Scaled(clientWidth_, dpi_), ::Scaled(layout_.ClientHeight, dpi_), style_, exStyle_, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A text wider than its control (a wider font than Segoe UI, a larger text size) is not
// cut: a centred label spreads evenly on both sides, a button grows to its right, where
// the pages leave room, keeping its text clear of its frame. Both stay within the window.
void Form::WidenToText(RECT& rect, const ControlSpec& spec) {
  const std::u16string text(spec.Text);
  const bool button = spec.Kind == ControlKind::Button;
  HDC dc = GetDC(window_);
  RECT extent{};  // as the control draws it: an access key's "&" takes no room
  {
    const ScopedSelection withFont(dc, Font(spec.Font));
    DrawTextW(dc, W(text), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | (button || MarksAccessKey(spec) ? 0 : DT_NOPREFIX));
  }
  ReleaseDC(window_, dc);
  const int padding = ::Scaled(button ? 16 : 4, dpi_);
  const int missing = extent.right + padding - (rect.right - rect.left);
  if (missing <= 0) return;
  const LONG right = ::Scaled(clientWidth_, dpi_);
  if (button) {
    rect.right = std::min<LONG>(right, rect.right + missing);
    return;
  }
  rect.left = std::max<LONG>(0, rect.left - (missing + 1) / 2);
  rect.right = std::min<LONG>(right, rect.right + (missing + 1) / 2);
}

// A month calendar draws a whole month in its box: its font gets smaller until the month
// fits, whatever the system's fonts are.
void Form::FitCalendar(HWND calendar, const RECT& box, FontSpec font) {
  for (;;) {
    RECT needed{};
    SendMessageW(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&needed));
    if ((needed.right <= box.right - box.left && needed.bottom <= box.bottom - box.top) || font.Size <= kSmallestFont)
      return;
    --font.Size;
    SendMessageW(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(Font(font)), FALSE);
  }
}

HFONT Form::Font(const FontSpec& spec) {
  for (const auto& [known, font] : fonts_)
    if (known == spec) return font;
  HFONT font = CreateUiFont(::Scaled(spec.Size, dpi_), spec.Weight, spec.Underline, CLEARTYPE_QUALITY);
  fonts_.push_back({spec, font});
  return fonts_.back().second;
}
