// The look of the setup program's pages, built on the window layer: their colours, the
// banner picture on the left, the line and the grey band that holds the buttons, the
// framed panel of the check boxes, and the fonts of their emphasised texts.
#pragma once
#include "ui/form_win.h"

inline constexpr COLORREF kDarkGrey = RGB(0xA9, 0xA9, 0xA9);
inline constexpr COLORREF kLightGrey = RGB(0xD3, 0xD3, 0xD3);

inline constexpr FontSpec kSemiBold13{13, FW_SEMIBOLD, false};
inline constexpr FontSpec kUnderlined{12, FW_NORMAL, true};

// The banner picture on the left, the dark-grey line and the grey band of the buttons.
inline constexpr COLORREF kBandGrey = RGB(0xE6, 0xE6, 0xE6);
inline constexpr ShapeSpec kLine1{ShapeKind::Rectangle, 0, 319, 641, 1, kDarkGrey, 0, kBlack, COLOR_WINDOWTEXT};
inline constexpr ShapeSpec kButtonBand{ShapeKind::Rectangle, 0, 320, 576, 69, kBandGrey, 0, kBlack, COLOR_BTNFACE};
inline constexpr ShapeSpec Banner(int height) { return {ShapeKind::Picture, -8, -16, 203, height}; }
// A push button of the band, 80 × 22: the forward one (Enter presses it), the back one,
// the cancelling one (Escape presses it).
inline constexpr ControlSpec BandButton(int id, int x, std::u16string_view text, PageKey key = PageKey::None) {
  return {id, ControlKind::Button, x, 336, 80, 22, text, {}, LabelAlign::Centre, false, key};
}
// The framed panel that holds the check boxes of the install and uninstall pages.
inline constexpr ShapeSpec CheckBoxPanel(int x, int y, int width, int height) {
  return {ShapeKind::Rectangle, x, y, width, height, RGB(0xFA, 0xFA, 0xFA), 1.5, kLightGrey};
}
