/*
 * Builds the window from the layout tables. Panels, labels and buttons get their texts and parents
 * in the member initialiser list, then SetUpWindow gives each its name, geometry, font and glyph.
 * The export and import clicks go to the form set by Connect, and are dropped while none is set;
 * the close button closes the window. The first showing reaches the form through a queued call.
 * The first close tells the form and emits Closed, which qt_main.cpp turns into the end of the
 * loop.
 */
#include "app/qt_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "app/MainForm.h"

namespace tvb::app {
namespace {

// Uses the view's explicit size, so the view need not end in a null.
QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Both take left, top, width, height; e.g. {8, 16, 100, 23} gives a QRect whose right() is 107
// (left + width - 1).
QRect ToQRect(const layout::Rect& rect) {
  return QRect(rect.left, rect.top, rect.width, rect.height);
}

// The glyph of the OK-kind buttons: a green check mark.
QIcon CheckMarkGlyph() {
  QPixmap glyph(16, 16);
  // Transparent first, so only the stroke shows on the button.
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({{2.5, 8.5}, {6.0, 12.5}, {13.5, 3.5}}));
  return QIcon(glyph);
}

QIcon GlyphIcon(layout::Glyph glyph, const QStyle& style) {
  // Every glyph other than the check mark gets the style's close-button icon.
  if (glyph == layout::Glyph::kCheckMark) return CheckMarkGlyph();
  return style.standardIcon(QStyle::SP_DialogCloseButton);
}

// A face at a size in pixels; qt_main.cpp names the stand-ins of missing faces.
QFont PixelFont(const layout::Font& font) {
  QFont qfont(Text(font.face));
  // A size in pixels, so text matches the layout's rects in pixels.
  qfont.setPixelSize(font.pixels);
  qfont.setBold(font.bold);
  return qfont;
}

void PlacePanel(GradientPanel& panel, layout::PanelId id) {
  const layout::Panel& entry = layout::PanelOf(id);
  panel.setObjectName(Text(entry.name));
  panel.setGeometry(ToQRect(entry.rect));
}

void SetUpLabel(QLabel& label, std::string_view name) {
  const layout::Label& entry = layout::LabelNamed(name);
  label.setObjectName(Text(entry.name));
  label.setGeometry(ToQRect(entry.rect));
  label.setFont(PixelFont(entry.font));
  label.setWordWrap(entry.wraps);
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Only labels with a colour change WindowText; the others keep the window's palette.
  if (entry.colour) {
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText,
                     QColor(entry.colour->red, entry.colour->green, entry.colour->blue));
    label.setPalette(colours);
  }
}

void SetUpButton(QPushButton& button, layout::ButtonId id) {
  const layout::Button& entry = layout::ButtonOf(id);
  button.setObjectName(Text(entry.name));
  button.setGeometry(ToQRect(entry.rect));
  button.setIcon(GlyphIcon(entry.glyph, *button.style()));
}

}  // namespace

// Members are built in their declaration order, so each panel exists before the children that take
// it as parent.
QtMainWindow::QtMainWindow(UserDialogs& dialogs, Embedder& embedder)
    : dialogs_(dialogs),
      embedder_(embedder),
      Draw3D1(this, layout::PanelOf(layout::PanelId::kDraw3D1).gradient),
      Draw3D2(this, layout::PanelOf(layout::PanelId::kDraw3D2).gradient),
      BExportar(Text(layout::ButtonOf(layout::ButtonId::kBExportar).text), &Draw3D2),
      BClose(Text(layout::ButtonOf(layout::ButtonId::kBClose).text), &Draw3D1),
      Label3(Text(layout::LabelNamed("Label3").text), &Draw3D2),
      Draw3D3(this, layout::PanelOf(layout::PanelId::kDraw3D3).gradient),
      Label4(Text(layout::LabelNamed("Label4").text), &Draw3D3),
      BImportar(Text(layout::ButtonOf(layout::ButtonId::kBImportar).text), &Draw3D3),
      Label1(Text(layout::LabelNamed("Label1").text), &Draw3D1) {
  SetUpWindow();
  // The form is connected after the window is built, so a click before Connect does nothing.
  connect(&BExportar, &QPushButton::clicked, this, [this] {
    if (form_ != nullptr) form_->BExportarClick();
  });
  connect(&BImportar, &QPushButton::clicked, this, [this] {
    if (form_ != nullptr) form_->BImportarClick();
  });
  connect(&BClose, &QPushButton::clicked, this, &QWidget::close);
  // setFixedSize has run in SetUpWindow, so rect() is already the final size.
  if (const QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

void QtMainWindow::SetUpWindow() {
  setWindowTitle(Text(layout::kCaption));
  // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
  // buttons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(layout::kClientWidth, layout::kClientHeight);
  setFont(PixelFont(layout::kWindowFont));
  QPalette colours = palette();
  // The window's background takes the button colour.
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);

  PlacePanel(Draw3D1, layout::PanelId::kDraw3D1);
  PlacePanel(Draw3D2, layout::PanelId::kDraw3D2);
  PlacePanel(Draw3D3, layout::PanelId::kDraw3D3);
  SetUpLabel(Label3, "Label3");
  SetUpLabel(Label4, "Label4");
  SetUpLabel(Label1, "Label1");
  SetUpButton(BExportar, layout::ButtonId::kBExportar);
  SetUpButton(BImportar, layout::ButtonId::kBImportar);
  SetUpButton(BClose, layout::ButtonId::kBClose);

  // The panels in the tab order Draw3D1, Draw3D2, Draw3D3, one button each.
  setTabOrder(&BClose, &BExportar);
  setTabOrder(&BExportar, &BImportar);
}

void QtMainWindow::ShowMessage(const RunMessage& message) { dialogs_.ShowMessage(*this, message); }

void QtMainWindow::ShowError(const std::string& text) {
  dialogs_.ShowError(*this, QString::fromStdString(text));
}

// Qt stacks override cursors: each SetBusy(true) needs its own SetBusy(false), or the wait cursor
// stays.
void QtMainWindow::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing reaches the form; later ones report nothing.
  if (shown_) return;
  shown_ = true;
  // Reported from the event loop, so that the run's dialogs and the closing of
  // the window happen inside it.
  QMetaObject::invokeMethod(this, &QtMainWindow::ReportShown, Qt::QueuedConnection);
}

void QtMainWindow::ReportShown() {
  if (form_ != nullptr) form_->FormShow();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A second close event neither tells the form nor emits Closed again.
  if (closed_) return;
  closed_ = true;
  if (form_ != nullptr) form_->FormClose();
  Q_EMIT Closed();
}

}  // namespace tvb::app
