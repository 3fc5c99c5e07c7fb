// The dialogs as a person meets them, answered with the mouse and keyboard.
#include "app/qt_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "tests/support/temp_dir.h"

namespace tvb::app {
namespace {

// Answers the next modal dialog, of kind Dialog, once it is up. A dialog of
// another kind is rejected, so that a failing test ends.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> answer) {
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<Dialog*>(modal)) return answer(*dialog);
    QTest::qFail("the expected dialog is not up", __FILE__, __LINE__);
    if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
  });
}

QLineEdit& FileNameField(QFileDialog& dialog) {
  return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

class QtDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void typedNameOfMissingFileIsTakenAndOfferedAgain_data();
  void typedNameOfMissingFileIsTakenAndOfferedAgain();
  void boxesHaveTheOneButtonAceptar_data();
  void boxesHaveTheOneButtonAceptar();
};

void QtDialogsTest::typedNameOfMissingFileIsTakenAndOfferedAgain_data() {
  QTest::addColumn<bool>("startExists");
  QTest::newRow("start directory exists") << true;
  // Opens in the nearest folder that exists, with no name made up from the rest.
  QTest::newRow("start directory missing") << false;
}

void QtDialogsTest::typedNameOfMissingFileIsTakenAndOfferedAgain() {
  QFETCH(bool, startExists);
  testing::TempDir scratch;
  const Path start = scratch / "brivo";
  if (startExists) std::filesystem::create_directory(start);
  const Path opened = startExists ? start : scratch.path();
  QWidget owner;
  QtDialogs dialogs(start);

  QString title;
  QString first_name;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    first_name = FileNameField(dialog).text();
    QTest::keyClicks(&FileNameField(dialog), QStringLiteral("nuevo"));
    QTest::keyClick(&FileNameField(dialog), Qt::Key_Return);
  });
  QCOMPARE(dialogs.PickFile(owner), std::optional<Path>(opened / "nuevo.xml"));
  QCOMPARE(title, QStringLiteral("Archivo XML"));
  QCOMPARE(first_name, QString());

  QString offered;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    offered = FileNameField(dialog).text();
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  QCOMPARE(dialogs.PickFile(owner), std::nullopt);
  QCOMPARE(offered, QStringLiteral("nuevo.xml"));
}

void QtDialogsTest::boxesHaveTheOneButtonAceptar_data() {
  QTest::addColumn<bool>("error");
  QTest::addColumn<QString>("details");
  QTest::addColumn<int>("icon");
  const QString report = QStringLiteral(
      "Tablas escritas en «/tmp/VTEMP»:\n  ASIGNOMT          0 filas\n  AULAT             1 "
      "fila\n");
  QTest::newRow("message") << false << QString() << int(QMessageBox::NoIcon);
  QTest::newRow("message with details") << false << report << int(QMessageBox::NoIcon);
  QTest::newRow("error") << true << QString() << int(QMessageBox::Critical);
}

// The one button answers the box; details, when given, are behind the
// toolkit's details button, which opens them.
void QtDialogsTest::boxesHaveTheOneButtonAceptar() {
  QFETCH(bool, error);
  QFETCH(QString, details);
  QFETCH(int, icon);
  QWidget owner;
  QtDialogs dialogs(Path("."));

  QString text;
  QStringList buttons;
  int shown_icon = -1;
  QString detailed_text;
  QString opened_details;
  WhenShown<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    shown_icon = box.icon();
    detailed_text = box.detailedText();
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* button : box.buttons()) {
      // The details button acts on the box; the others answer it.
      if (box.buttonRole(button) == QMessageBox::ActionRole) {
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        buttons << button->text();
        answer = button;
      }
    }
    for (const QTextEdit* field : box.findChildren<QTextEdit*>()) {
      if (field->isVisible()) opened_details = field->toPlainText();
    }
    if (answer != nullptr) QTest::mouseClick(answer, Qt::LeftButton);
  });
  if (error) {
    dialogs.ShowError(owner, QStringLiteral("No se pudo abrir la tabla SOLUC"));
  } else {
    dialogs.ShowMessage(owner, QStringLiteral("No se pudo abrir la tabla SOLUC"), details);
  }
  QCOMPARE(text, QStringLiteral("No se pudo abrir la tabla SOLUC"));
  QCOMPARE(shown_icon, icon);
  QCOMPARE(buttons, QStringList{QStringLiteral("Aceptar")});
  QCOMPARE(detailed_text, details);
  QCOMPARE(opened_details, details);
}

}  // namespace
}  // namespace tvb::app

QTEST_MAIN(tvb::app::QtDialogsTest)
#include "qt_dialogs_test.moc"
