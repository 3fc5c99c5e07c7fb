/*
 * Paints the panel with a three-stop vertical gradient, converting each layout colour to a QColor
 * on every paint.
 */
#include "app/gradient_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace tvb::app {
namespace {

QColor ToQColor(const layout::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

}  // namespace

GradientPanel::GradientPanel(QWidget* parent, const layout::Gradient& gradient)
    : QWidget(parent), gradient_(gradient) {}

void GradientPanel::paintEvent(QPaintEvent*) {
  // Spans the current height, so a resized panel is filled fully again.
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0.0, ToQColor(gradient_.top));
  fill.setColorAt(0.5, ToQColor(gradient_.middle));
  fill.setColorAt(1.0, ToQColor(gradient_.bottom));
  QPainter painter(this);
  painter.fillRect(rect(), fill);
}

}  // namespace tvb::app
