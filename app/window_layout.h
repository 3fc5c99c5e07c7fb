// The look of the window TMForm, the same for every toolkit that draws it: its
// client size and caption, the three gradient panels, the labels and the
// buttons. Sizes and positions are pixels at 96 pixels per inch; a position is
// the top-left corner inside the parent named (the window or a panel). Texts are
// UTF-8. A view on a screen of another scale draws every rectangle and font
// through Scaled, at the screen's pixels per inch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tvb::app::layout {

struct Rect {
  int left;
  int top;
  int width;
  int height;
};

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// A vertical gradient through three colours: the top edge, the middle line and
// the bottom edge. It covers the whole panel.
struct Gradient {
  Rgb top;
  Rgb middle;
  Rgb bottom;
};

// The colour of a gradient at row `y` of a panel `height` rows high.
Rgb GradientAt(const Gradient& gradient, int y, int height);

struct Font {
  std::string_view face;
  int pixels;  // character height
  bool bold;
};

enum class PanelId { kDraw3D1, kDraw3D2, kDraw3D3 };

struct Panel {
  PanelId id;
  std::string_view name;
  Rect rect;  // in the window
  Gradient gradient;
};

struct Label {
  std::string_view name;
  PanelId panel;
  Rect rect;  // in the panel
  std::string_view text;
  Font font;
  std::optional<Rgb> colour;  // none: the system's window-text colour
  bool wraps;                 // breaks between words to fit its width
};

// The glyph a button shows before its caption.
enum class Glyph { kCheckMark, kClose };

enum class ButtonId { kBExportar, kBImportar, kBClose };

struct Button {
  ButtonId id;
  std::string_view name;
  PanelId panel;
  Rect rect;              // in the panel
  std::string_view text;  // '&' marks the keyboard accelerator
  Glyph glyph;
};

inline constexpr int kClientWidth = 632;
inline constexpr int kClientHeight = 266;
inline constexpr std::string_view kCaption = "Exportar e importar datos entre Vestrano y Brivo ";
inline constexpr Font kWindowFont{"MS Sans Serif", 11, false};
inline constexpr Font kCaptionFont{"Arial", 16, true};

inline constexpr Gradient kSideGradient{{255, 238, 221}, {255, 255, 255}, {249, 211, 125}};
inline constexpr Gradient kStripGradient{{204, 216, 230}, {207, 242, 254}, {194, 205, 254}};

// In tab order: the bottom strip, the export side, the import side.
inline constexpr std::array<Panel, 3> kPanels{{
    {PanelId::kDraw3D1, "Draw3D1", {0, 168, 633, 97}, kStripGradient},
    {PanelId::kDraw3D2, "Draw3D2", {1, 0, 315, 169}, kSideGradient},
    {PanelId::kDraw3D3, "Draw3D3", {316, 0, 317, 169}, kSideGradient},
}};

inline constexpr std::array<Label, 3> kLabels{{
    {"Label3",
     PanelId::kDraw3D2,
     {24, 24, 265, 57},
     "Transformar datos desde Brivo hacia Vestrano ",
     kCaptionFont,
     std::nullopt,
     true},
    {"Label4",
     PanelId::kDraw3D3,
     {8, 24, 305, 57},
     "Transformar datos desde Vestrano hacia Brivo",
     kCaptionFont,
     std::nullopt,
     true},
    {"Label1",
     PanelId::kDraw3D1,
     {8, 72, 155, 13},
     "TransVestranoBrivo V-1.4",
     {"MS Sans Serif", 11, true},
     Rgb{255, 0, 0},
     false},
}};

// In tab order, one per panel.
inline constexpr std::array<Button, 3> kButtons{{
    {ButtonId::kBClose, "BClose", PanelId::kDraw3D1, {256, 32, 89, 25}, "&Salir", Glyph::kClose},
    {ButtonId::kBExportar,
     "BExportar",
     PanelId::kDraw3D2,
     {96, 120, 89, 25},
     "Aceptar",
     Glyph::kCheckMark},
    {ButtonId::kBImportar,
     "BImportar",
     PanelId::kDraw3D3,
     {96, 120, 89, 25},
     "Aceptar",
     Glyph::kCheckMark},
}};

// The pixels per inch at which the sizes above are given.
inline constexpr int kBaseDpi = 96;

// A length of the layout at `dpi` pixels per inch, rounded to the nearest pixel.
constexpr int ScaledLength(int pixels, int dpi) {
  return (pixels * dpi + (pixels >= 0 ? kBaseDpi / 2 : -kBaseDpi / 2)) / kBaseDpi;
}

// `rect` at `dpi`: its edges are scaled, not its size, so that rectangles that
// meet at 96 pixels per inch still meet, and one inside another stays inside.
constexpr Rect Scaled(const Rect& rect, int dpi) {
  const int left = ScaledLength(rect.left, dpi);
  const int top = ScaledLength(rect.top, dpi);
  return {left, top, ScaledLength(rect.left + rect.width, dpi) - left,
          ScaledLength(rect.top + rect.height, dpi) - top};
}

constexpr Font Scaled(const Font& font, int dpi) {
  return {font.face, ScaledLength(font.pixels, dpi), font.bold};
}

constexpr const Panel& PanelOf(PanelId id) {
  for (const Panel& panel : kPanels) {
    if (panel.id == id) return panel;
  }
  return kPanels[0];
}

constexpr const Label& LabelNamed(std::string_view name) {
  for (const Label& label : kLabels) {
    if (label.name == name) return label;
  }
  return kLabels[0];
}

constexpr const Button& ButtonOf(ButtonId id) {
  for (const Button& button : kButtons) {
    if (button.id == id) return button;
  }
  return kButtons[0];
}

// `rect`, given inside the panel `panel`, in the window's client area.
constexpr Rect InWindow(PanelId panel, const Rect& rect) {
  const Rect& outer = PanelOf(panel).rect;
  return {outer.left + rect.left, outer.top + rect.top, rect.width, rect.height};
}

}  // namespace tvb::app::layout
