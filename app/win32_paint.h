// The window TMForm painted with GDI: the button-face background, the three
// panels with their vertical gradients, the labels, and the owner-drawn buttons
// with their glyphs. The Win32 view paints through these into a memory bitmap
// and copies it to the screen in one step (double-buffered).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/win32_handles.h"
#include "app/window_layout.h"

namespace tvb::app {

// The face that stands in for `face` where it is missing (Wine has no Arial):
// `face` itself when installed, else the first installed of its stand-ins.
std::wstring InstalledFace(std::string_view face);

// The window's fonts at one scale, one per font of the layout, made once.
class FontSet {
 public:
  explicit FontSet(int dpi);
  int dpi() const { return dpi_; }
  // The font made for `font` (as the layout gives it, at 96 pixels per inch);
  // the window font for one the layout does not use.
  HFONT For(const layout::Font& font) const;

 private:
  HFONT Find(const layout::Font& font) const;  // nullptr: not made

  int dpi_;
  std::vector<std::pair<layout::Font, GdiObject<HFONT>>> fonts_;
};

// Paints the client area (the layout's client size at the fonts' scale) but the
// buttons, which are windows of their own.
void PaintClient(HDC dc, const FontSet& fonts);

// Paints a button of the layout as WM_DRAWITEM asks, at the fonts' scale: face,
// edge, glyph, caption with its accelerator, and the focus rectangle.
void PaintButton(const DRAWITEMSTRUCT& item, const layout::Button& button, const FontSet& fonts);

// The room a button's glyph and caption take side by side, at the fonts' scale.
SIZE ButtonContentSize(HDC dc, const layout::Button& button, const FontSet& fonts);

}  // namespace tvb::app
