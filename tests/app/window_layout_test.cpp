// The window's look as both views draw it: the gradients' colours and where
// every control lies.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tvb::app::layout {
namespace {

bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Each channel within one step of the expected colour.
::testing::AssertionResult Near(const Rgb& got, const Rgb& want) {
  // The difference is checked in both directions, so 200 against 201 passes and 200 against 202
  // fails.
  const auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
  if (close(got.red, want.red) && close(got.green, want.green) && close(got.blue, want.blue)) {
    return ::testing::AssertionSuccess();
  }
  // Each channel goes through int so that it prints as a number, not as a character.
  return ::testing::AssertionFailure() << "RGB(" << int(got.red) << "," << int(got.green) << ","
                                       << int(got.blue) << ") instead of RGB(" << int(want.red)
                                       << "," << int(want.green) << "," << int(want.blue) << ")";
}

TEST(WindowLayout, GradientRunsFromTopThroughMiddleToBottom) {
  // For each panel, the first row, the half-height row and the last row are checked against the
  // three stops. h / 2 truncates, so a height of 169 puts the middle stop at row 84.
  for (const Panel& panel : kPanels) {
    SCOPED_TRACE(std::string(panel.name));
    const Gradient& g = panel.gradient;
    const int h = panel.rect.height;
    EXPECT_TRUE(Near(GradientAt(g, 0, h), g.top));
    EXPECT_TRUE(Near(GradientAt(g, h / 2, h), g.middle));
    EXPECT_TRUE(Near(GradientAt(g, h - 1, h), g.bottom));
    // Between the stops each channel moves one way only.
    const Rgb quarter = GradientAt(g, h / 4, h);
    // Only green is checked at the quarter row. It must lie between the top and middle greens,
    // whichever way they run.
    EXPECT_LE(std::min(g.top.green, g.middle.green), quarter.green);
    EXPECT_GE(std::max(g.top.green, g.middle.green), quarter.green);
  }
  // At row 84 of 169 the side gradient must be exactly white, not merely within a step.
  EXPECT_TRUE(GradientAt(kSideGradient, 84, 169) == (Rgb{255, 255, 255}));
}

// Inside compares only against outer's width and height, not its position. So inner must be given
// relative to outer's own corner.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= 0 && inner.top >= 0 && inner.left + inner.width <= outer.width &&
         inner.top + inner.height <= outer.height;
}

TEST(WindowLayout, ControlsLieInsideTheirPanels) {
  for (const Label& label : kLabels) {
    SCOPED_TRACE(std::string(label.name));
    // Label rects are relative to their panel, which is why they are checked against the panel's
    // size alone.
    EXPECT_TRUE(Inside(label.rect, PanelOf(label.panel).rect));
  }
  for (const Button& button : kButtons) {
    SCOPED_TRACE(std::string(button.name));
    EXPECT_TRUE(Inside(button.rect, PanelOf(button.panel).rect));
    // Every button must be 89 by 25 pixels.
    EXPECT_EQ(button.rect.width, 89);
    EXPECT_EQ(button.rect.height, 25);
  }
  // InWindow converts a panel-relative rect into window coordinates. The expected corners fix
  // where these two buttons sit in the window.
  const Rect bexportar = InWindow(PanelId::kDraw3D2, ButtonOf(ButtonId::kBExportar).rect);
  EXPECT_EQ(bexportar.left, 97);
  EXPECT_EQ(bexportar.top, 120);
  const Rect bclose = InWindow(PanelId::kDraw3D1, ButtonOf(ButtonId::kBClose).rect);
  EXPECT_EQ(bclose.left, 256);
  EXPECT_EQ(bclose.top, 200);
  // Both the caption and Label3's text must keep a trailing space.
  EXPECT_EQ(kCaption.back(), ' ');
  EXPECT_EQ(LabelNamed("Label3").text.back(), ' ');
}

// At every usual screen scale (100 % to 200 %) each control lies inside its
// panel and inside the client area, and panels that meet still meet.
TEST(WindowLayout, ScaledControlsStayInsideTheirPanelsAndTheClientArea) {
  // These are 96 to 192 dpi in steps of 24, that is, 100 % to 200 % in steps of 25 %.
  for (const int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE("dpi " + std::to_string(dpi));
    const Rect client = Scaled(Rect{0, 0, kClientWidth, kClientHeight}, dpi);
    const auto check = [&](std::string_view name, PanelId panel, const Rect& rect) {
      SCOPED_TRACE(std::string(name));
      const Rect outer = Scaled(PanelOf(panel).rect, dpi);
      // The control is scaled after InWindow, so it is compared with its scaled panel in scaled
      // window coordinates.
      const Rect inner = Scaled(InWindow(panel, rect), dpi);
      EXPECT_GE(inner.left, outer.left);
      EXPECT_GE(inner.top, outer.top);
      EXPECT_LE(inner.left + inner.width, outer.left + outer.width);
      EXPECT_LE(inner.top + inner.height, outer.top + outer.height);
      EXPECT_TRUE(Inside(inner, client));
      // Never thinner than the scale makes it, less a pixel of rounding.
      EXPECT_GE(inner.width, rect.width * dpi / kBaseDpi - 1);
      EXPECT_GE(inner.height, rect.height * dpi / kBaseDpi - 1);
    };
    for (const Label& label : kLabels) check(label.name, label.panel, label.rect);
    for (const Button& button : kButtons) check(button.name, button.panel, button.rect);

    const Rect left = Scaled(PanelOf(PanelId::kDraw3D2).rect, dpi);
    const Rect right = Scaled(PanelOf(PanelId::kDraw3D3).rect, dpi);
    const Rect strip = Scaled(PanelOf(PanelId::kDraw3D1).rect, dpi);
    // Draw3D2's right edge must meet Draw3D3's left edge exactly. Draw3D2's bottom must reach
    // Draw3D1's top or go past it.
    EXPECT_EQ(left.left + left.width, right.left);
    EXPECT_GE(left.top + left.height, strip.top);
    // The font size must scale with the same rounding as lengths.
    EXPECT_EQ(ScaledLength(kWindowFont.pixels, dpi), Scaled(kWindowFont, dpi).pixels);
  }
  EXPECT_EQ(ScaledLength(11, 144), 17);  // 16.5, rounded up
  EXPECT_EQ(ScaledLength(632, 192), 1264);
  // The left edge 1 scales to 1.5 and the right edge 316 scales to 474. The width therefore comes
  // from the rounded edges, not from 315 × 1.5 = 472.5.
  EXPECT_EQ(Scaled(Rect{1, 0, 315, 169}, 144).width, 472);  // 474 - 2, edges rounded
}

}  // namespace
}  // namespace tvb::app::layout
