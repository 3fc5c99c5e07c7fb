#include "app/qt_dialogs.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

#include "app/qt_path.h"

namespace tvb::app {
namespace {

// Makes `dialog` modal and keeps it above the top-level window that holds
// `owner`. The dialogs take no parent widget: in launched mode that top-level
// window is the timetabling program's, which Qt cannot give a dialog as parent
// through the embedded window, and the dialog would drop behind it.
void KeepAbove(QDialog& dialog, QWidget& owner) {
  dialog.setWindowModality(Qt::ApplicationModal);
  QWindow* top = owner.window()->windowHandle();
  while (top != nullptr && top->parent() != nullptr) top = top->parent();
  if (top == nullptr) return;  // the owner is not on screen yet
  dialog.winId();
  dialog.windowHandle()->setTransientParent(top);
}

// `dir`, or its nearest ancestor that exists: Qt would offer the missing part as
// a file name.
QString ExistingDirectory(Path dir) {
  std::error_code error;
  while (!dir.empty() && !std::filesystem::is_directory(dir, error)) {
    Path parent = dir.parent_path();
    if (parent == dir) break;
    dir = std::move(parent);
  }
  return ToQString(dir);
}

// The report's columns line up in a fixed-pitch font, unwrapped, about 80
// characters wide.
void SetUpDetails(QMessageBox& box) {
  auto* field = box.findChild<QTextEdit*>();
  if (field == nullptr) return;
  field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  field->setLineWrapMode(QTextEdit::NoWrap);
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('M'))));
}

// A message box titled with the program's name whose one answering button
// reads "Aceptar".
void SetUpBox(QMessageBox& box, QWidget& owner, QMessageBox::Icon icon, const QString& text) {
  box.setIcon(icon);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  box.setStandardButtons(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  KeepAbove(box, owner);
}

}  // namespace

// Qt's own dialog, not the platform's, behaves alike on every platform: a
// missing file is accepted and the default extension added.
std::optional<Path> QtDialogs::PickFile(QWidget& owner, const FileDialogRules& rules) {
  QFileDialog dialog(nullptr, QString::fromStdString(rules.title), ExistingDirectory(rules.folder),
                     QString::fromStdString(rules.filter));
  const bool save = rules.purpose == FileDialogRules::Purpose::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromStdString(rules.extension));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!rules.offered.empty()) dialog.selectFile(ToQString(rules.offered));
  KeepAbove(dialog, owner);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToPath(dialog.selectedFiles().front());
}

void QtDialogs::ShowMessage(QWidget& owner, const RunMessage& message) {
  QMessageBox box;
  SetUpBox(
      box, owner,
      message.icon == RunMessage::Icon::kWarning ? QMessageBox::Warning : QMessageBox::Information,
      QString::fromStdString(message.text));
  box.setInformativeText(QString::fromStdString(message.note));
  QPushButton* save = nullptr;
  if (!message.details.empty()) {
    box.setDetailedText(QString::fromStdString(message.details));
    SetUpDetails(box);
    if (message.save_report) {
      save = box.addButton(QStringLiteral("Guardar informe…"), QMessageBox::ActionRole);
      save->setObjectName(QStringLiteral("GuardarInforme"));
    }
  }
  QPushButton* page = nullptr;
  if (!message.page.empty()) {
    page = box.addButton(QStringLiteral("Ver horarios"), QMessageBox::ActionRole);
    page->setObjectName(QStringLiteral("VerHorarios"));
  }
  // The toolkit closes its box on every button but its own details button:
  // after "Guardar informe…" and "Ver horarios" the box comes back.
  for (;;) {
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return;
    if (clicked == save) {
      SaveReport(owner, message);
    } else if (clicked == page) {
      OpenPage(owner, message);
    } else {
      return;
    }
  }
}

void QtDialogs::SaveReport(QWidget& owner, const RunMessage& message) {
  try {
    if (const std::optional<Path> target = PickFile(owner, message.report_dialog)) {
      message.save_report(*target);
    }
  } catch (const std::exception& error) {
    ShowError(owner, QString::fromUtf8(error.what()));
  }
}

void QtDialogs::OpenPage(QWidget& owner, const RunMessage& message) {
  if (const std::optional<std::string> failed = ShowTimetables(opener_, message.page)) {
    ShowError(owner, QString::fromStdString(*failed));
  }
}

void QtDialogs::ShowError(QWidget& owner, const QString& text) {
  QMessageBox box;
  SetUpBox(box, owner, QMessageBox::Critical, text);
  box.exec();
}

}  // namespace tvb::app
