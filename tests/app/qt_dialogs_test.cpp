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

#include "app/qt_path.h"
#include "files/path_text.h"
#include "tests/app/window_scene.h"
#include "tests/support/temp_dir.h"
#include "text/error.h"

namespace tvb::app {
namespace {

// Answers the next modal dialog of kind Dialog for which `is_it` holds, once
// it is up. When none comes, the dialog that is up is rejected, so that a
// failing test ends.
template <typename Dialog>
void WhenShown(
    std::function<void(Dialog&)> answer,
    std::function<bool(Dialog&)> is_it = [](Dialog&) { return true; }, int attempts = 500) {
  // Each poll is a fresh 10 ms single-shot timer. With the default 500 attempts, the wait lasts
  // about five seconds before failing. The timer has to be set before PickFile or ShowMessage is
  // called, because those calls block in the dialog's own event loop, and only that loop will fire
  // the timer.
  QTimer::singleShot(10, [answer, is_it, attempts] {
    // The top modal widget may be a dialog of another kind, or none at all. In either case
    // qobject_cast yields null and the poll goes on.
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    // The dialog must be visible and pass `is_it`. `answer` then runs once, and no further timer
    // is set.
    if (dialog != nullptr && dialog->isVisible() && is_it(*dialog)) return answer(*dialog);
    // The retry carries one attempt fewer, so there are at most attempts + 1 polls in all.
    if (attempts > 0) return WhenShown<Dialog>(answer, is_it, attempts - 1);
    QTest::qFail("the expected dialog is not up", __FILE__, __LINE__);
    // Rejecting whatever modal dialog is up lets the blocked call return, so a failing test ends
    // instead of hanging. With no modal widget up, nothing is closed.
    if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
  });
}

// The field is found by the object name "fileNameEdit", which Qt's widget-based file dialog gives
// its name field.
QLineEdit& FileNameField(QFileDialog& dialog) {
  return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// QTest runs the private slots in declaration order. Each `_data` slot supplies the rows for the
// slot of the same name without the suffix.
class QtDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void typedNameOfMissingFileIsTakenAndOfferedAgain_data();
  void typedNameOfMissingFileIsTakenAndOfferedAgain();
  void boxesHaveTheOneButtonAceptar_data();
  void boxesHaveTheOneButtonAceptar();
  void saveButtonCallsBackAndTheBoxComesBack();
  void pageButtonOpensThePageAndTheBoxComesBack();
};

void QtDialogsTest::typedNameOfMissingFileIsTakenAndOfferedAgain_data() {
  // Under the second row the start folder is never created, so the dialog has to fall back to the
  // scratch folder above it.
  QTest::addColumn<bool>("startExists");
  QTest::newRow("start directory exists") << true;
  // Opens in the nearest folder that exists, with no name made up from the rest.
  QTest::newRow("start directory missing") << false;
}

void QtDialogsTest::typedNameOfMissingFileIsTakenAndOfferedAgain() {
  QFETCH(bool, startExists);
  testing::TempDir scratch;
  // "brivo" is created under the scratch folder only when the row asks for it.
  const Path start = scratch / "brivo";
  if (startExists) std::filesystem::create_directory(start);
  // The folder where the chosen file is expected to land is the start folder if it exists, and
  // otherwise its nearest existing parent, the scratch folder.
  const Path opened = startExists ? start : scratch.path();
  QWidget owner;
  testing::PageOpenerStandIn opener;
  QtDialogs dialogs(opener);
  // On the first call `offered` is empty, so the dialog has no name to put in the field.
  FileDialogRules rules{.title = "Archivo XML",
                        .filter = "*.xml",
                        .extension = "xml",
                        .folder = start,
                        .offered = {}};

  QString title;
  QString first_name;
  // The answer is scheduled before PickFile, since PickFile does not return until the dialog
  // closes.
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    first_name = FileNameField(dialog).text();
    // Typing "nuevo" and pressing Return accepts a name with no extension and no existing file.
    // PickFile must add "xml" to it.
    QTest::keyClicks(&FileNameField(dialog), QStringLiteral("nuevo"));
    QTest::keyClick(&FileNameField(dialog), Qt::Key_Return);
  });
  const std::optional<Path> chosen = dialogs.PickFile(owner, rules);
  // The expected path is the opened folder plus "nuevo.xml": the extension from the rules is
  // appended to the typed name.
  QCOMPARE(chosen, std::optional<Path>(opened / "nuevo.xml"));
  QCOMPARE(title, QStringLiteral("Archivo XML"));
  // The field starts empty in both rows, even when the missing "brivo" could have been offered as
  // a name.
  QCOMPARE(first_name, QString());

  QString offered;
  // The second call offers the path that the first call returned.
  rules.offered = *chosen;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    offered = FileNameField(dialog).text();
    // "buttonBox" is the object name of the file dialog's button row. Clicking its Cancel button
    // makes PickFile return nullopt.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  QCOMPARE(dialogs.PickFile(owner, rules), std::nullopt);
  // Only the file name appears in the field. The folder part of the offered path does not.
  QCOMPARE(offered, QStringLiteral("nuevo.xml"));
}

void QtDialogsTest::boxesHaveTheOneButtonAceptar_data() {
  // `error` selects ShowError instead of ShowMessage. `icon` holds a QMessageBox::Icon as an int,
  // so that it can be compared with box.icon().
  QTest::addColumn<bool>("error");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QString>("details");
  QTest::addColumn<int>("icon");
  QTest::addColumn<bool>("offersSave");
  const QString report = QStringLiteral(
      "Tablas escritas en «/tmp/VTEMP»:\n  ASIGNOMT          0 filas\n  AULAT             1 "
      "fila\n");
  const QString warnings = QStringLiteral("2 avisos: pulse «Mostrar detalles»");
  // The "clean run" row has an empty note, the report as details, the information icon and a save
  // button.
  QTest::newRow("clean run") << false << QString() << report << int(QMessageBox::Information)
                             << true;
  QTest::newRow("run with warnings")
      << false << warnings << report << int(QMessageBox::Warning) << true;
  // The "no file" row carries a note but no details. The save button is expected only in rows that
  // have a report, even though save_report is set in every ShowMessage row.
  QTest::newRow("no file") << false << QStringLiteral("Nada ha cambiado.") << QString()
                           << int(QMessageBox::Warning) << false;
  // The error box has the critical icon, no note, no details and no save button.
  QTest::newRow("error") << true << QString() << QString() << int(QMessageBox::Critical) << false;
}

// The icon of the box's kind, the text, the note as the informative text below
// it, the one answering button; the report behind the toolkit's details button,
// which opens it, and beside it "Guardar informe…" where there is one.
void QtDialogsTest::boxesHaveTheOneButtonAceptar() {
  QFETCH(bool, error);
  QFETCH(QString, note);
  QFETCH(QString, details);
  QFETCH(int, icon);
  QFETCH(bool, offersSave);
  QWidget owner;
  testing::PageOpenerStandIn opener;
  QtDialogs dialogs(opener);

  QString text;
  QString informative;
  QStringList buttons;
  bool save_offered = false;
  bool page_offered = false;
  int shown_icon = -1;
  QString detailed_text;
  QString opened_details;
  // The answer records what the box shows, sorts its buttons, opens the details if there is a
  // details button, and finally clicks the one answering button.
  WhenShown<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    informative = box.informativeText();
    shown_icon = box.icon();
    detailed_text = box.detailedText();
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* button : box.buttons()) {
      // The save button is recognised by its object name. Its text, including the ellipsis
      // character, is checked separately.
      if (button->objectName() == QStringLiteral("GuardarInforme")) {
        save_offered = button->text() == QStringLiteral("Guardar informe…");
      } else if (button->objectName() == QStringLiteral("VerHorarios")) {
        page_offered = true;
      } else if (box.buttonRole(button) == QMessageBox::ActionRole) {
        QTest::mouseClick(button, Qt::LeftButton);  // the details button acts on the box
      } else {
        // A button that is not the save button, the page button or an action-role button counts as
        // an answering button. If several appear, each is recorded, so the single-entry compare
        // below fails.
        buttons << button->text();
        answer = button;
      }
    }
    // A QTextEdit that is visible here proves that the details click really opened the report.
    // Where there are no details, nothing is found, and opened_details stays empty, matching the
    // empty expectation.
    for (const QTextEdit* field : box.findChildren<QTextEdit*>()) {
      if (field->isVisible()) opened_details = field->toPlainText();
    }
    // Clicking the answering button closes the box, which lets ShowMessage or ShowError return.
    if (answer != nullptr) QTest::mouseClick(answer, Qt::LeftButton);
  });
  const QString shown = QStringLiteral("No se pudo abrir la tabla SOLUC");
  if (error) {
    dialogs.ShowError(owner, shown);
  } else {
    RunMessage message;
    message.text = shown.toStdString();
    message.note = note.toStdString();
    // Only the Warning and Information rows reach this branch, because the Critical row goes
    // through ShowError.
    message.icon =
        icon == QMessageBox::Warning ? RunMessage::Icon::kWarning : RunMessage::Icon::kInformation;
    message.details = details.toStdString();
    // A no-op callback is enough here, because no save is performed in this test.
    message.save_report = [](const Path&) {};
    dialogs.ShowMessage(owner, message);
  }
  QCOMPARE(text, shown);
  QCOMPARE(informative, note);
  QCOMPARE(shown_icon, icon);
  // Exactly one answering button is expected, captioned "Aceptar".
  QCOMPARE(buttons, QStringList{QStringLiteral("Aceptar")});
  QCOMPARE(save_offered, offersSave);
  QVERIFY(!page_offered);  // no page in the message
  QCOMPARE(detailed_text, details);
  QCOMPARE(opened_details, details);
}

// NameField looks up the same "fileNameEdit" line edit as FileNameField.
QLineEdit& NameField(QFileDialog& dialog) {
  return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// "Guardar informe…" opens the save dialog with the suggested name in the
// report's folder and hands the chosen path, ".txt" added, to save_report; an
// error of that is shown in the error box; after each the box is back, until
// "Aceptar".
void QtDialogsTest::saveButtonCallsBackAndTheBoxComesBack() {
  testing::TempDir dir;
  QWidget owner;
  testing::PageOpenerStandIn opener;
  QtDialogs dialogs(opener);
  QStringList saved;
  // `refuse` is turned on before the second save, so the callback throws on that attempt only.
  bool refuse = false;
  RunMessage message;
  message.text = "Proceso finalizado";
  message.details = "Tablas escritas\n";
  message.report_dialog = testing::SaveReportRules(dir.path());
  // The target is recorded before the callback can throw, so the refused attempt also appears in
  // `saved`.
  message.save_report = [&](const Path& target) {
    saved << ToQString(target);
    if (refuse) throw Error("No se pudo guardar el informe: disco lleno");
    testing::WriteFile(target, "informe\n");
  };

  QString title;
  QString offered;
  QString opened_in;
  QString error_text;
  int boxes = 0;
  // The run box and the error box are told apart by the error box's Critical icon.
  const auto is_run_box = [](QMessageBox& box) { return box.icon() != QMessageBox::Critical; };
  // An empty name presses the AcceptRole button ("Aceptar"). Any other name is matched against a
  // button's object name. If nothing matches, the test fails and the box is rejected, so the
  // blocked call returns.
  const auto press = [](QMessageBox& box, const QString& name) {
    for (QAbstractButton* button : box.buttons()) {
      const bool found = name.isEmpty() ? box.buttonRole(button) == QMessageBox::AcceptRole
                                        : button->objectName() == name;
      if (found) return QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::qFail("no such button", __FILE__, __LINE__);
    box.reject();
  };
  // This records the title, the name offered and the folder opened, then replaces the name and
  // presses Return to accept.
  const std::function<void(QFileDialog&, const QString&)> save_as = [&](QFileDialog& dialog,
                                                                        const QString& name) {
    title = dialog.windowTitle();
    offered = NameField(dialog).text();
    opened_in = dialog.directory().absolutePath();
    NameField(dialog).setText(name);
    QTest::keyClick(&NameField(dialog), Qt::Key_Return);
  };
  // The box; "Guardar informe…" to "informe"; the box again; "Guardar
  // informe…" to "otro.txt", refused; the error box; the box again; "Aceptar".
  WhenShown<QMessageBox>(
      [&](QMessageBox& box) {
        ++boxes;
        // Pressing "Guardar informe…" runs the file dialog modally inside the click. The next
        // answer therefore has to be scheduled before the press below.
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
          save_as(dialog, QStringLiteral("informe"));
          WhenShown<QMessageBox>(
              [&](QMessageBox& again) {
                ++boxes;
                // Setting refuse here makes the second save throw inside save_report, which should
                // bring up the error box.
                refuse = true;
                WhenShown<QFileDialog>([&](QFileDialog& second) {
                  save_as(second, QStringLiteral("otro.txt"));
                  WhenShown<QMessageBox>(
                      [&](QMessageBox& error) {
                        error_text = error.text();
                        // Pressing "Aceptar" on the error box closes it. The run box then comes
                        // back once the current answer has returned.
                        press(error, {});
                        WhenShown<QMessageBox>(
                            [&](QMessageBox& last) {
                              ++boxes;
                              press(last, {});
                            },
                            is_run_box);
                      },
                      [](QMessageBox& b) { return b.icon() == QMessageBox::Critical; });
                });
                press(again, QStringLiteral("GuardarInforme"));
              },
              is_run_box);
        });
        press(box, QStringLiteral("GuardarInforme"));
      },
      is_run_box);
  dialogs.ShowMessage(owner, message);

  // Three run boxes are counted: the first one, one after the save, and one after the error box.
  QCOMPARE(boxes, 3);
  QCOMPARE(title, QStringLiteral("Guardar informe"));
  QCOMPARE(offered, QStringLiteral("Informe de exportación.txt"));
  // Both sides are compared in canonical form, since the folder the dialog reports may be a
  // resolved spelling of the temporary path.
  QCOMPARE(ToPath(opened_in), std::filesystem::canonical(dir.path()));
  // ".txt" is added to "informe" but not doubled on "otro.txt". Both targets reach the callback in
  // order.
  QCOMPARE(saved, (QStringList{ToQString(std::filesystem::canonical(dir.path()) / "informe.txt"),
                               ToQString(std::filesystem::canonical(dir.path()) / "otro.txt")}));
  // Only the first save writes a file, because the second attempt throws before WriteFile is
  // reached.
  QCOMPARE(testing::ReadFile(dir / "informe.txt"), std::string("informe\n"));
  QCOMPARE(error_text, QStringLiteral("No se pudo guardar el informe: disco lleno"));
}

// "Ver horarios" hands the run's page to the opener and the box comes back; an
// opener that refuses is told in the error box, naming the page, and the box
// comes back again, until "Aceptar".
void QtDialogsTest::pageButtonOpensThePageAndTheBoxComesBack() {
  testing::TempDir dir;
  // The page file is written so that the path handed to the opener names an existing file.
  const Path page = dir / "ResultadoToviracolegio.html";
  testing::WriteFile(page, "<!DOCTYPE html>\n");
  QWidget owner;
  testing::PageOpenerStandIn opener;
  QtDialogs dialogs(opener);
  RunMessage message;
  message.text = "Proceso finalizado";
  message.details = "Resultado: ResultadoToviracolegio.xml\n";
  message.save_report = [](const Path&) {};
  // Setting `page` is what should put a "Ver horarios" button into the box.
  message.page = page;

  QString caption;
  QString error_text;
  int boxes = 0;
  const auto is_run_box = [](QMessageBox& box) { return box.icon() != QMessageBox::Critical; };
  const auto press = [](QMessageBox& box, const QString& name) {
    for (QAbstractButton* button : box.buttons()) {
      const bool found = name.isEmpty() ? box.buttonRole(button) == QMessageBox::AcceptRole
                                        : button->objectName() == name;
      if (found) return QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::qFail("no such button", __FILE__, __LINE__);
    box.reject();
  };
  // The box; "Ver horarios", opened; the box again; "Ver horarios", refused;
  // the error box; the box again; "Aceptar".
  WhenShown<QMessageBox>(
      [&](QMessageBox& box) {
        ++boxes;
        // If there is no button with this object name, caption stays empty and the compare at the
        // end fails.
        if (auto* button = box.findChild<QPushButton*>(QStringLiteral("VerHorarios"))) {
          caption = button->text();
        }
        WhenShown<QMessageBox>(
            [&](QMessageBox& again) {
              ++boxes;
              opener.refuse = true;
              WhenShown<QMessageBox>(
                  [&](QMessageBox& error) {
                    error_text = error.text();
                    // The returning run box is scheduled before the error box is dismissed, so the
                    // poll is already waiting when it appears.
                    WhenShown<QMessageBox>(
                        [&](QMessageBox& last) {
                          ++boxes;
                          press(last, {});
                        },
                        is_run_box);
                    press(error, {});
                  },
                  [](QMessageBox& b) { return b.icon() == QMessageBox::Critical; });
              press(again, QStringLiteral("VerHorarios"));
            },
            is_run_box);
        press(box, QStringLiteral("VerHorarios"));
      },
      is_run_box);
  dialogs.ShowMessage(owner, message);

  QCOMPARE(boxes, 3);
  QCOMPARE(caption, QStringLiteral("Ver horarios"));
  // The page reaches the opener twice; the refused attempt is recorded too.
  QCOMPARE(opener.opened(), (std::vector<Path>{page, page}));
  // The error text has to name the page in the form ShowPath gives it, and tell the person to open
  // it by hand.
  QVERIFY2(error_text.contains(QString::fromStdString(ShowPath(page))), qPrintable(error_text));
  QVERIFY2(error_text.contains(QStringLiteral("Ábrala a mano")), qPrintable(error_text));
}

}  // namespace
}  // namespace tvb::app

// QTEST_MAIN creates the application object and runs the test slots. The moc file is included
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tvb::app::QtDialogsTest)
#include "qt_dialogs_test.moc"
