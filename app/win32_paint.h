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

// The window's fonts, one per font of the layout, made once.
class FontSet {
 public:
  FontSet();
  // The font made for `font`; the window font for one the layout does not use.
  HFONT For(const layout::Font& font) const;

 private:
  HFONT Find(const layout::Font& font) const;  // nullptr: not made

  std::vector<std::pair<layout::Font, GdiObject<HFONT>>> fonts_;
};

// Paints the client area (layout::kClientWidth x layout::kClientHeight) but the
// buttons, which are windows of their own.
void PaintClient(HDC dc, const FontSet& fonts);

// Paints a button of the layout as WM_DRAWITEM asks: face, edge, glyph, caption
// with its accelerator, and the focus rectangle.
void PaintButton(const DRAWITEMSTRUCT& item, const layout::Button& button, const FontSet& fonts);

}  // namespace tvb::app
