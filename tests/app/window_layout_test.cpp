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
  const auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
  if (close(got.red, want.red) && close(got.green, want.green) && close(got.blue, want.blue)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "RGB(" << int(got.red) << "," << int(got.green) << ","
                                       << int(got.blue) << ") instead of RGB(" << int(want.red)
                                       << "," << int(want.green) << "," << int(want.blue) << ")";
}

TEST(WindowLayout, GradientRunsFromTopThroughMiddleToBottom) {
  for (const Panel& panel : kPanels) {
    SCOPED_TRACE(std::string(panel.name));
    const Gradient& g = panel.gradient;
    const int h = panel.rect.height;
    EXPECT_TRUE(Near(GradientAt(g, 0, h), g.top));
    EXPECT_TRUE(Near(GradientAt(g, h / 2, h), g.middle));
    EXPECT_TRUE(Near(GradientAt(g, h - 1, h), g.bottom));
    // Between the stops each channel moves one way only.
    const Rgb quarter = GradientAt(g, h / 4, h);
    EXPECT_LE(std::min(g.top.green, g.middle.green), quarter.green);
    EXPECT_GE(std::max(g.top.green, g.middle.green), quarter.green);
  }
  EXPECT_TRUE(GradientAt(kSideGradient, 84, 169) == (Rgb{255, 255, 255}));
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= 0 && inner.top >= 0 && inner.left + inner.width <= outer.width &&
         inner.top + inner.height <= outer.height;
}

TEST(WindowLayout, ControlsLieInsideTheirPanels) {
  for (const Label& label : kLabels) {
    SCOPED_TRACE(std::string(label.name));
    EXPECT_TRUE(Inside(label.rect, PanelOf(label.panel).rect));
  }
  for (const Button& button : kButtons) {
    SCOPED_TRACE(std::string(button.name));
    EXPECT_TRUE(Inside(button.rect, PanelOf(button.panel).rect));
    EXPECT_EQ(button.rect.width, 89);
    EXPECT_EQ(button.rect.height, 25);
  }
  const Rect bexportar = InWindow(PanelId::kDraw3D2, ButtonOf(ButtonId::kBExportar).rect);
  EXPECT_EQ(bexportar.left, 97);
  EXPECT_EQ(bexportar.top, 120);
  const Rect bclose = InWindow(PanelId::kDraw3D1, ButtonOf(ButtonId::kBClose).rect);
  EXPECT_EQ(bclose.left, 256);
  EXPECT_EQ(bclose.top, 200);
  EXPECT_EQ(kCaption.back(), ' ');
  EXPECT_EQ(LabelNamed("Label3").text.back(), ' ');
}

}  // namespace
}  // namespace tvb::app::layout
