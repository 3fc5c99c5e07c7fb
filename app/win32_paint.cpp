/*
 * Turns the fixed layout of app/window_layout.h into GDI drawing at one scale. FontSet makes each
 * distinct layout font once at its dpi. PaintClient fills the background, then draws the gradient
 * panels, then the labels, and PaintButton draws an owner-drawn button's face, glyph, caption and
 * focus rectangle. Layout lengths pass through layout::ScaledLength or layout::Scaled before use,
 * and every face passes through InstalledFace. GDI objects and selections are held by the owners
 * of app/win32_handles.h, so each is released or put back when drawing ends.
 */
#include "app/win32_paint.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "app/win32_text.h"

namespace tvb::app {
namespace {

COLORREF ToColorRef(const layout::Rgb& rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

// A layout::Rect has a width and a height, a RECT an exclusive right and bottom: {10, 20, 30, 40}
// becomes {10, 20, 40, 60}.
RECT ToRect(const layout::Rect& rect) {
  return {rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

// It is called for each matching face; by returning 0 it stops the enumeration at the first one,
// already marked found.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  // Copying at most LF_FACESIZE - 1 characters leaves the zeroed last element in place, so a long
  // name is cut but stays terminated.
  wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  const MemoryDc dc(nullptr);
  bool found = false;
  // With DEFAULT_CHARSET, a face of any character set counts.
  EnumFontFamiliesExW(dc.get(), &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// A layout face and the faces tried in its place, in order of preference.
struct StandIns {
  std::string_view face;
  std::array<const wchar_t*, 3> stand_ins;
};

// Liberation Sans has Arial's metrics, Liberation Mono those of Courier New;
// Wine brings Tahoma of its own.
constexpr std::array<StandIns, 3> kStandIns{{
    {"Arial", {L"Liberation Sans", L"Tahoma", L"DejaVu Sans"}},
    {"MS Sans Serif", {L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans"}},
    {"Courier New", {L"Liberation Mono", L"DejaVu Sans Mono", L"Courier"}},
}};

GdiObject<HFONT> MakeFont(const layout::Font& font, int dpi) {
  // A negative height asks for that character height in pixels, not the cell height.
  return GdiObject<HFONT>(
      CreateFontW(-layout::ScaledLength(font.pixels, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                  FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, InstalledFace(font.face).c_str()));
}

// FontSet finds its handles by this equality of face, size and weight.
bool SameFont(const layout::Font& a, const layout::Font& b) {
  return a.face == b.face && a.pixels == b.pixels && a.bold == b.bold;
}

// One row of solid colour per pixel row, as the gradient gives it.
void PaintPanel(HDC dc, const layout::Panel& panel, int dpi) {
  // Through DC_BRUSH, one stock brush takes each row's colour via SetDCBrushColor, with no brush
  // made per row.
  const Selection brush(dc, GetStockObject(DC_BRUSH));
  const layout::Rect r = layout::Scaled(panel.rect, dpi);
  for (int y = 0; y < r.height; ++y) {
    // Row y of the scaled panel takes the gradient's colour at y out of r.height, so a larger
    // scale draws more, finer steps.
    SetDCBrushColor(dc, ToColorRef(layout::GradientAt(panel.gradient, y, r.height)));
    PatBlt(dc, r.left, r.top + y, r.width, 1, PATCOPY);
  }
}

void PaintLabel(HDC dc, const layout::Label& label, const FontSet& fonts) {
  const Selection font(dc, fonts.For(label.font));
  // A label without a colour of its own takes the system's window text colour.
  SetTextColor(dc, label.colour ? ToColorRef(*label.colour) : GetSysColor(COLOR_WINDOWTEXT));
  // The label's rectangle is relative to its panel: InWindow makes it relative to the window
  // before it is scaled.
  RECT rect = ToRect(layout::Scaled(layout::InWindow(label.panel, label.rect), fonts.dpi()));
  const std::wstring text = WideFromUtf8(label.text);
  // DT_NOPREFIX shows "&" as written; a wrapping label breaks at words within its rectangle, any
  // other stays on one line.
  const UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | (label.wraps ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

// A pen of `width` pixels with round ends and joins.
GdiObject<HPEN> RoundPen(COLORREF colour, int width) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return GdiObject<HPEN>(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                      width, &brush, 0, nullptr));
}

// Sizes of a button's face at 96 pixels per inch.
constexpr int kGlyphSize = 16;  // the glyph's square
constexpr int kSpacing = 4;     // between the glyph and the caption
constexpr int kFocusInset = 4;  // of the focus rectangle

// The glyph in the square of kGlyphSize at `dpi` whose top-left corner is `at`.
void PaintGlyph(HDC dc, layout::Glyph glyph, POINT at, int dpi) {
  const bool check = glyph == layout::Glyph::kCheckMark;
  // A dark green check mark, or otherwise a dark red cross, with strokes 2 pixels wide at 96
  // pixels per inch.
  const GdiObject<HPEN> pen =
      RoundPen(check ? RGB(0, 128, 0) : RGB(128, 0, 0), layout::ScaledLength(2, dpi));
  const Selection selected(dc, pen.get());
  // Maps a point of the 16-unit glyph square to device pixels at `dpi`, from the corner `at`.
  const auto p = [&](int x, int y) {
    return POINT{at.x + layout::ScaledLength(x, dpi), at.y + layout::ScaledLength(y, dpi)};
  };
  if (check) {
    const POINT mark[] = {p(2, 8), p(6, 12), p(13, 3)};
    Polyline(dc, mark, 3);
    return;
  }
  const POINT down[] = {p(3, 3), p(12, 12)};
  const POINT up[] = {p(12, 3), p(3, 12)};
  Polyline(dc, down, 2);
  Polyline(dc, up, 2);
}

}  // namespace

std::wstring InstalledFace(std::string_view face) {
  const std::wstring wide = WideFromUtf8(face);
  if (FaceInstalled(wide)) return wide;
  for (const StandIns& entry : kStandIns) {
    if (entry.face != face) continue;
    for (const wchar_t* stand_in : entry.stand_ins) {
      if (FaceInstalled(stand_in)) return stand_in;
    }
  }
  return wide;  // the font mapper's nearest
}

FontSet::FontSet(int dpi) : dpi_(dpi) {
  // The window font goes first, so fonts_.front() is always that font and For can fall back to it.
  fonts_.emplace_back(layout::kWindowFont, MakeFont(layout::kWindowFont, dpi_));
  for (const layout::Label& label : layout::kLabels) {
    // A label's font is made only when no equal font exists yet, so shared fonts are made once.
    if (Find(label.font) == nullptr) fonts_.emplace_back(label.font, MakeFont(label.font, dpi_));
  }
}

HFONT FontSet::Find(const layout::Font& font) const {
  for (const auto& [made_for, handle] : fonts_) {
    if (SameFont(made_for, font)) return handle.get();
  }
  return nullptr;
}

HFONT FontSet::For(const layout::Font& font) const {
  const HFONT found = Find(font);
  return found != nullptr ? found : fonts_.front().second.get();
}

void PaintClient(HDC dc, const FontSet& fonts) {
  const RECT client = ToRect(
      layout::Scaled(layout::Rect{0, 0, layout::kClientWidth, layout::kClientHeight}, fonts.dpi()));
  // The whole client area is filled first, so panels and labels need not cover all of it.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // In creation order: a later panel lies over an earlier one where they meet.
  for (const layout::Panel& panel : layout::kPanels) PaintPanel(dc, panel, fonts.dpi());
  // TRANSPARENT lets the labels lie over the gradients without boxes of background.
  SetBkMode(dc, TRANSPARENT);
  for (const layout::Label& label : layout::kLabels) PaintLabel(dc, label, fonts);
}

SIZE ButtonContentSize(HDC dc, const layout::Button& button, const FontSet& fonts) {
  // Measured in the window font, the same one PaintButton draws the caption in.
  const Selection font(dc, fonts.For(layout::kWindowFont));
  const std::wstring text = WideFromUtf8(button.text);
  RECT measured{0, 0, 0, 0};
  // DT_CALCRECT only measures: `measured` grows to the caption's extent and nothing is drawn.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_SINGLELINE | DT_CALCRECT);
  const int glyph = layout::ScaledLength(kGlyphSize, fonts.dpi());
  // With a glyph of 16 and a spacing of 4 pixels, a caption of 50 by 13 gives {70, 16}: the widths
  // add up, and the height is the taller of the two.
  return {glyph + layout::ScaledLength(kSpacing, fonts.dpi()) + (measured.right - measured.left),
          std::max<int>(glyph, measured.bottom - measured.top)};
}

void PaintButton(const DRAWITEMSTRUCT& item, const layout::Button& button, const FontSet& fonts) {
  HDC dc = item.hDC;
  const int dpi = fonts.dpi();
  RECT face = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

  // The glyph and the caption side by side, in the middle of the button.
  const int width = ButtonContentSize(dc, button, fonts).cx;
  const int glyph = layout::ScaledLength(kGlyphSize, dpi);
  const int shift = pressed ? 1 : 0;
  // This centres the content: in a button from 0 to 100 with content 70 wide, it starts at 15.
  // Pressed, glyph and caption move 1 pixel right and down.
  const int left = (item.rcItem.left + item.rcItem.right - width) / 2 + shift;
  const int middle = (item.rcItem.top + item.rcItem.bottom) / 2 + shift;
  // The glyph is centred vertically on the button's middle.
  PaintGlyph(dc, button.glyph, {left, middle - glyph / 2}, dpi);

  const Selection font(dc, fonts.For(layout::kWindowFont));
  const std::wstring text = WideFromUtf8(button.text);
  // The caption starts after the glyph and spacing and runs to the right edge; DT_VCENTER centres
  // it vertically.
  RECT caption{left + glyph + layout::ScaledLength(kSpacing, dpi), item.rcItem.top + shift,
               item.rcItem.right, item.rcItem.bottom + shift};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = item.rcItem;
    const int inset = layout::ScaledLength(kFocusInset, dpi);
    // A negative inset shrinks the rectangle on every side.
    InflateRect(&focus, -inset, -inset);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace tvb::app
