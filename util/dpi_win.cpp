/*
 * Answers a window's DPI questions: its DPI or the system's, its outer size for a client size, the
 * non-client metrics with their fonts, and single system metrics. Each uses user32's per-DPI
 * function where the system has it. Otherwise it uses the older call, scaled by the ratio of the
 * wanted DPI to the system DPI. It also loads sized system icons, redraws a window with its
 * children and centres a window inside a work area.
 */
#include "util/dpi_win.h"

#include <algorithm>
#include <initializer_list>

#include "platform/systemLibrary_win.h"

namespace {
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);

// Each is looked up once, at static initialisation, and tested before every use; when it is empty
// the caller takes the fallback path.
const auto getDpiForWindow = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
const auto getDpiForSystem = SystemFunction<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
const auto adjustForDpi = SystemFunction<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
const auto parametersForDpi = SystemFunction<ParametersForDpiFn>(L"user32.dll", "SystemParametersInfoForDpi");
const auto metricsForDpi = SystemFunction<MetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");

// Only the height is scaled, and MulDiv rounds: -12 at 96 DPI asked at 144 gives -18.
void ScaleFont(LOGFONTW& font, UINT from, UINT to) {
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(to), static_cast<int>(from));
}
}  // namespace

UINT SystemDpi() {
  if (getDpiForSystem) return getDpiForSystem();
  HDC screen = GetDC(nullptr);
  const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  return dpi;
}

UINT WindowDpi(HWND window) {
  // A null window, an absent function or a 0 result all give the system DPI.
  const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
  return dpi ? dpi : SystemDpi();
}

// width and height are the client size, and the result is the whole window for that style with no
// menu.
SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
  RECT rect{0, 0, width, height};
  if (adjustForDpi)
    adjustForDpi(&rect, style, FALSE, exStyle, dpi);
  else
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

NONCLIENTMETRICSW NonClientMetrics(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // When the per-DPI call is absent or fails, the metrics come at the system DPI and only their
  // five fonts are rescaled; border and caption sizes stay unscaled.
  if (parametersForDpi && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const UINT system = SystemDpi();
  for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont, &metrics.lfStatusFont,
                         &metrics.lfMessageFont})
    ScaleFont(*font, system, dpi);
  return metrics;
}

int SystemMetric(int index, UINT dpi) {
  if (metricsForDpi) return metricsForDpi(index, dpi);
  // Linear scaling: a 20-pixel metric at 96 DPI asked at 144 gives 30.
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

// The caller owns the icon in both cases; the fallback copies the shared system icon and ignores
// size.
HICON LoadSystemIcon(LPCWSTR id, int size) {
  // Common controls 6 scale the large system icons down well; older ones do not have it.
  using ScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto scaleDown = SystemFunction<ScaleDownFn>(L"comctl32.dll", "LoadIconWithScaleDown");
  HICON icon = nullptr;
  if (scaleDown && SUCCEEDED(scaleDown(nullptr, id, size, size, &icon))) return icon;
  return CopyIcon(LoadIconW(nullptr, id));
}

void RedrawWithChildren(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Centres on the owner's window, or without owner on the primary monitor's work area, then clamps
// into the work area of the owner's nearest monitor.
void CentreWindow(HWND window, HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(
      owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST) : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY),
      &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner) GetWindowRect(owner, &around);
  RECT box;
  GetWindowRect(window, &box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  int x = around.left + (around.right - around.left - w) / 2;
  int y = around.top + (around.bottom - around.top - h) / 2;
  // When the window is wider than the area, max wins and its left edge stays visible; e.g. a
  // 500-wide window over a 300-wide owner at 0 gets x = -100, clamped to 0.
  x = std::max<int>(area.left, std::min<int>(x, area.right - w));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - h));
  // Only moves: size, Z order and activation stay as they are.
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
