// The painting of a form: its shapes and banner under the controls, the colours of the
// controls, and the system's colours in their place when high contrast is on.
#include "ui/form_win.h"

#include <algorithm>
#include <cmath>

#include "platform/scoped_win.h"
#include "ui/banner_win.h"
#include "ui/glyph_win.h"
#include "util/dpi_win.h"

namespace {
// The user's high-contrast setting.
bool HighContrast() {
  HIGHCONTRASTW setting{sizeof setting, 0, nullptr};
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
         (setting.dwFlags & HCF_HIGHCONTRASTON);
}

// The system's text colour on a system background colour.
int SystemTextOn(int systemFill) { return systemFill == COLOR_BTNFACE ? COLOR_BTNTEXT : COLOR_WINDOWTEXT; }
}  // namespace

HBRUSH Form::Brush(COLORREF colour) {
  for (const auto& [known, brush] : brushes_)
    if (known == colour) return brush;
  brushes_.push_back({colour, CreateSolidBrush(colour)});
  return brushes_.back().second;
}

void Form::ReleaseGdi() {
  for (const auto& entry : fonts_) DeleteObject(entry.second);
  for (const auto& entry : brushes_) DeleteObject(entry.second);
  fonts_.clear();
  brushes_.clear();
  if (banner_) DeleteObject(banner_);
  banner_ = nullptr;
}

HBRUSH Form::ControlColours(HWND window, HDC dc) {
  const Colours colours = ColoursOf(Find(window));
  SetBkColor(dc, colours.Back);
  SetTextColor(dc, colours.Text);
  return Brush(colours.Back);
}

// A control's background and text colours: those of what it stands on (the page when
// null), except the fields, which always have the system's.
Form::Colours Form::ColoursOf(const Control* control) const {
  const bool field =
      control && (control->Spec->Kind == ControlKind::Edit || control->Spec->Kind == ControlKind::WritableEdit);
  if (field) return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
  const ShapeSpec* under = control ? control->Under : nullptr;
  if (under && under->Kind == ShapeKind::Picture) return {kBannerBackground, kWhite};
  if (!highContrast_) return {FillOf(under), kBlack};
  return {FillOf(under), GetSysColor(SystemTextOn(under ? under->SystemFill : COLOR_WINDOW))};
}

// A rectangle's fill, or the page's when null.
COLORREF Form::FillOf(const ShapeSpec* shape) const {
  if (highContrast_) return GetSysColor(shape ? shape->SystemFill : COLOR_WINDOW);
  return shape ? shape->Fill : kWhite;
}

// The system's colours or its high-contrast setting changed: the common controls learn
// it, and the page and its controls repaint in the new colours.
void Form::FollowSystemColours() {
  highContrast_ = HighContrast();
  for (const Control& control : controls_) SendMessageW(control.Window, WM_SYSCOLORCHANGE, 0, 0);
  if (tooltip_) SendMessageW(tooltip_, WM_SYSCOLORCHANGE, 0, 0);
  RedrawWithChildren(window_);
}

void Form::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  // Drawn off screen first, so the shapes do not flicker over each other.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP canvas = CreateCompatibleBitmap(target, client.right, client.bottom);
  {
    const ScopedSelection onCanvas(dc, canvas);
    PaintShapes(dc, client);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  }
  DeleteObject(canvas);
  DeleteDC(dc);
}

void Form::PaintShapes(HDC dc, const RECT& client) {
  FillRect(dc, &client, Brush(FillOf(nullptr)));
  for (const ShapeSpec& shape : layout_.Shapes) {
    const RECT rect = Scaled(shape.X, shape.Y, shape.Width, shape.Height);
    if (shape.Kind == ShapeKind::Picture) {
      if (!banner_) banner_ = PaintBanner(rect.right - rect.left, rect.bottom - rect.top, dpi_);
      HDC picture = CreateCompatibleDC(dc);
      {
        const ScopedSelection onBanner(picture, banner_);
        BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, picture, 0, 0, SRCCOPY);
      }
      DeleteDC(picture);
      continue;
    }
    FillRect(dc, &rect, Brush(FillOf(&shape)));
    if (shape.Border > 0) {
      const COLORREF border = highContrast_ ? GetSysColor(shape.SystemBorder) : shape.BorderColour;
      const int width = std::max(1, static_cast<int>(std::lround(shape.Border * dpi_ / 96.0)));
      for (int i = 0; i < width; ++i) {
        const RECT frame{rect.left + i, rect.top + i, rect.right - i, rect.bottom - i};
        FrameRect(dc, &frame, Brush(border));
      }
    }
  }
}

void Form::DrawFolderButton(const DRAWITEMSTRUCT& item) {
  const Control* control = Find(item.hwndItem);
  if (!control) return;
  ::DrawFolderButton(item, ::Scaled(control->Spec->Font.Size, dpi_), highContrast_);
}
