// The window drawn by Qt with its logic: the launch protocol and the runs, with
// the person at the window and the foreign parent window played by the test.
// The runs are the core's own, on scratch directories.
#include <QtTest>
#include <functional>
#include <memory>

#include "app/MainForm.h"
#include "app/qt_main_window.h"
#include "tests/app/window_scene.h"
#include "tests/support/temp_dir.h"

namespace tvb::app {
namespace {

class FakeDialogs final : public UserDialogs {
 public:
  explicit FakeDialogs(testing::PersonAtTheDialog& person) : person_(person) {}

  QStringList messages;
  QStringList details;            // offered with each message
  std::vector<RunMessage> boxes;  // each message as the view was given it
  QStringList errors;
  bool box_under_hourglass = false;

  std::optional<Path> PickFile(QWidget&, const FileDialogRules&) override {
    return person_.Answer();
  }
  void ShowMessage(QWidget&, const RunMessage& message) override {
    NoteCursor();
    messages << QString::fromStdString(message.text);
    details << QString::fromStdString(message.details);
    boxes.push_back(message);
  }
  void ShowError(QWidget&, const QString& text) override {
    NoteCursor();
    errors << text;
  }

 private:
  void NoteCursor() { box_under_hourglass |= QApplication::overrideCursor() != nullptr; }

  testing::PersonAtTheDialog& person_;
};

class FakeEmbedder final : public Embedder {
 public:
  bool refuse = false;
  QList<quint64> parents;
  QWidget* window = nullptr;

  void Embed(QWidget& embedded, std::uintptr_t parent) override {
    if (refuse) throw NoSuchWindowError(parent);
    parents << parent;
    window = &embedded;
  }
  void DestroyParent() { window->close(); }
};

// The window and its logic, as the program entry makes them.
struct Window {
  std::unique_ptr<QtMainWindow> view;
  std::unique_ptr<TMForm> form;

  const MainFormVariables& variables() const { return form->variables(); }
  bool isVisible() const { return view->isVisible(); }
};

// The window's files and the stand-ins for the person and the parent window.
class Scene : public testing::WindowScene {
 public:
  // "" is a cancelled dialog; other names are files of the scene.
  void Answer(const QStringList& names) {
    for (const QString& name : names) WindowScene::Answer({name.toStdString()});
  }

  // Creates the window with `arguments`, shows it and lets its first showing run.
  Window Start(const QStringList& arguments) {
    Launch launch{{}, tables, program_dir};
    for (const QString& argument : arguments) launch.arguments.push_back(argument.toStdString());
    Window window;
    window.view = std::make_unique<QtMainWindow>(dialogs, embedder);
    window.form = std::make_unique<TMForm>(std::move(launch), *window.view);
    QObject::connect(window.view.get(), &QtMainWindow::Closed, [this] { ++closings; });
    window.view->show();
    QCoreApplication::sendPostedEvents(window.view.get());
    return window;
  }

  FakeDialogs dialogs{person};
  FakeEmbedder embedder;
  int closings = 0;
};

void Click(Window& window, const char* button) {
  QPushButton* found = window.view->findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY(found != nullptr);
  QTest::mouseClick(found, Qt::LeftButton);
}

const QByteArray kNoIni = "(none)";

QByteArray IniText(const std::optional<std::string>& ini) {
  return ini ? QByteArray::fromStdString(*ini) : kNoIni;
}

QByteArray Code(int code) {
  return "[Transformadores]\r\nTransformado=" + QByteArray::number(code) + "\r\n";
}

class MainFormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void launch_data();
  void launch();
  void resultCode_data();
  void resultCode();
  void standaloneCancelRunsNoEarlierFile();
  void parentWindowDestroyed_data();
  void parentWindowDestroyed();
  void boxTellsItsKindAndKeepsTheReport();
  void unwritableIniIsShownAndTheWindowClosesAllTheSame();
  void existingIniIsEditedInPlace();
};

void MainFormTest::launch_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("refuse");  // the id names no window
  QTest::addColumn<QString>("run");  // the run that starts by itself, if any
  QTest::addColumn<QList<quint64>>("parents");
  QTest::addColumn<QString>("error");

  const QList<quint64> none;
  const QString bad_handle = "'$0x1F' no es un valor entero válido";
  QTest::newRow("no arguments") << QStringList{} << false << "" << none << "";
  QTest::newRow("one argument") << QStringList{"exportar"} << false << "" << none << "";
  QTest::newRow("three arguments")
      << QStringList{"exportar", "1F", "1F"} << false << "" << none << "";
  QTest::newRow("exportar") << QStringList{"exportar", "1F04A2"} << false << "exportar"
                            << QList<quint64>{0x1F04A2} << "";
  QTest::newRow("EXPORTAR") << QStringList{"EXPORTAR", "1f04a2"} << false << "exportar"
                            << QList<quint64>{0x1F04A2} << "";
  QTest::newRow("Exportar") << QStringList{"Exportar", "1F"} << false << "exportar"
                            << QList<quint64>{0x1F} << "";
  QTest::newRow("ImPortar") << QStringList{"ImPortar", "1F"} << false << "importar"
                            << QList<quint64>{0x1F} << "";
  QTest::newRow("blank before the mode")
      << QStringList{" exportar", "1F"} << false << "" << QList<quint64>{0x1F} << "";
  QTest::newRow("blank after the mode")
      << QStringList{"importar ", "1F"} << false << "" << QList<quint64>{0x1F} << "";
  QTest::newRow("abbreviated mode")
      << QStringList{"export", "1F"} << false << "" << QList<quint64>{0x1F} << "";
  QTest::newRow("id of 32 bits") << QStringList{"exportar", "FFFFFFFF"} << false << "exportar"
                                 << QList<quint64>{0xFFFFFFFF} << "";
  QTest::newRow("id with 0x prefix")
      << QStringList{"exportar", "0x1F"} << false << "exportar" << none << bad_handle;
  QTest::newRow("empty id") << QStringList{"importar", ""} << false << "importar" << none
                            << "'$' no es un valor entero válido";
  QTest::newRow("id naming no window")
      << QStringList{"exportar", "1F"} << true << "exportar" << none
      << "No existe la ventana 1F en la que debía abrirse; la herramienta sigue en una ventana "
         "propia";
}

// Launched mode needs two arguments and an id that embeds; the mode word alone
// decides the run, even when embedding failed.
void MainFormTest::launch() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, refuse);
  QFETCH(QString, run);
  QFETCH(QList<quint64>, parents);
  QFETCH(QString, error);

  Scene scene;
  scene.embedder.refuse = refuse;
  scene.Answer({"horario.xml"});
  auto form = scene.Start(arguments);

  QCOMPARE(scene.embedder.parents, parents);
  QCOMPARE(form.variables().ModoLlamada, parents.isEmpty() ? 0 : kLaunchedMode);
  if (!error.isEmpty()) QCOMPARE(scene.dialogs.errors.value(0), error);
  const qsizetype creation_errors = error.isEmpty() ? 0 : 1;
  QCOMPARE(scene.person.dialogs_opened, run.isEmpty() ? 0 : 1);
  if (run == "exportar") {
    // The export of a document with one room completes.
    QCOMPARE(scene.dialogs.messages, QStringList{"Proceso finalizado"});
    QCOMPARE(scene.dialogs.errors.size(), creation_errors);
    QCOMPARE(form.variables().ResultadoProceso, kResultDone);
  } else if (run == "importar") {
    // The import fails on the empty table directory.
    QCOMPARE(scene.dialogs.messages, QStringList{});
    QCOMPARE(scene.dialogs.errors.size(), creation_errors + 1);
    QCOMPARE(form.variables().ResultadoProceso, kResultNone);
  } else {
    QCOMPARE(scene.dialogs.messages, QStringList{});
    QCOMPARE(scene.dialogs.errors.size(), creation_errors);
  }
}

void MainFormTest::resultCode_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<int>("errors");
  QTest::addColumn<bool>("closesByItself");
  QTest::addColumn<QByteArray>("ini");

  const QStringList missing{"No existe archivo"};
  const QStringList done{"Proceso finalizado"};
  QTest::newRow("launched, first dialog cancelled")
      << QStringList{"exportar", "1F"} << QStringList{""} << missing << 0 << true << Code(-1);
  QTest::newRow("launched, typed name of a missing file")
      << QStringList{"importar", "1F"} << QStringList{"nada.xml"} << missing << 0 << true
      << Code(-1);
  QTest::newRow("launched, run completed")
      << QStringList{"exportar", "1F"} << QStringList{"horario.xml"} << done << 0 << true
      << Code(1);
  QTest::newRow("launched, run ended by an error")
      << QStringList{"exportar", "1F"} << QStringList{"roto.xml"} << QStringList{} << 1 << false
      << Code(0);
  QTest::newRow("launched, mode neither word")
      << QStringList{"nada", "1F"} << QStringList{} << QStringList{} << 0 << false << Code(0);
  QTest::newRow("bad id, dialog cancelled")
      << QStringList{"exportar", "0x1F"} << QStringList{""} << missing << 1 << false << kNoIni;
  QTest::newRow("standalone") << QStringList{} << QStringList{} << QStringList{} << 0 << false
                              << kNoIni;
}

// What the window tells, whether it closes, and the code it leaves when closed
// (by the run, or else by "Salir").
void MainFormTest::resultCode() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, messages);
  QFETCH(int, errors);
  QFETCH(bool, closesByItself);
  QFETCH(QByteArray, ini);

  Scene scene;
  scene.Answer(answers);
  auto form = scene.Start(arguments);

  QCOMPARE(scene.dialogs.messages, messages);
  QCOMPARE(scene.dialogs.errors.size(), errors);
  QCOMPARE(form.isVisible(), !closesByItself);
  QCOMPARE(scene.closings, closesByItself ? 1 : 0);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  QVERIFY(!scene.dialogs.box_under_hourglass);
  if (!closesByItself) {
    QCOMPARE(scene.Ini(), std::nullopt);
    Click(form, "BClose");
    QVERIFY(!form.isVisible());
    QCOMPARE(scene.closings, 1);
  }
  QCOMPARE(IniText(scene.Ini()), ini);
}

// A cancelled dialog runs nothing, whatever file an earlier run of either
// direction chose: it is a run without a file.
void MainFormTest::standaloneCancelRunsNoEarlierFile() {
  Scene scene;
  scene.Answer({"roto.xml", "", ""});
  auto form = scene.Start({});
  QCOMPARE(scene.person.dialogs_opened, 0);

  Click(form, "BExportar");
  Click(form, "BExportar");
  Click(form, "BImportar");
  QCOMPARE(scene.person.dialogs_opened, 3);
  QCOMPARE(scene.dialogs.errors.size(), 1);
  QCOMPARE(scene.dialogs.messages, (QStringList{"No existe archivo", "No existe archivo"}));
  QCOMPARE(form.variables().ArchivoXML, scene.dir / "roto.xml");
  QCOMPARE(form.variables().ResultadoProceso, kResultNone);

  scene.Answer({"horario.xml", ""});
  Click(form, "BExportar");
  QCOMPARE(scene.dialogs.messages.last(), QStringLiteral("Proceso finalizado"));
  // The box offers the run's report: where the tables went, the rows of each.
  const QString report = scene.dialogs.details.last();
  QVERIFY2(report.startsWith("Tablas escritas en "), qPrintable(report));
  QVERIFY2(report.contains(QRegularExpression("\\n +AULAT +1 fila\\n")), qPrintable(report));
  QCOMPARE(form.variables().ResultadoProceso, kResultDone);
  QVERIFY(std::filesystem::exists(scene.tables / "ASIGNOMT.DBF"));
  std::filesystem::remove(scene.tables / "ASIGNOMT.DBF");
  Click(form, "BExportar");
  QCOMPARE(scene.dialogs.messages.last(), QStringLiteral("No existe archivo"));
  QCOMPARE(scene.dialogs.details.last(), QString());
  QVERIFY(!std::filesystem::exists(scene.tables / "ASIGNOMT.DBF"));
  QCOMPARE(form.variables().ResultadoProceso, kResultDone);
  QVERIFY(form.isVisible());

  form.view->close();
  QCOMPARE(scene.closings, 1);
  QCOMPARE(scene.Ini(), std::nullopt);
}

void MainFormTest::parentWindowDestroyed_data() {
  QTest::addColumn<bool>("duringFileDialog");
  QTest::newRow("while the window waits") << false;
  QTest::newRow("while the file dialog is open") << true;
}

// The window closes as if closed by hand, and leaves the code it had then.
void MainFormTest::parentWindowDestroyed() {
  QFETCH(bool, duringFileDialog);
  Scene scene;
  if (duringFileDialog) scene.person.while_open = [&] { scene.embedder.DestroyParent(); };
  auto form = scene.Start({duringFileDialog ? "exportar" : "nada", "1F"});
  if (!duringFileDialog) scene.embedder.DestroyParent();

  QVERIFY(!form.isVisible());
  QCOMPARE(scene.closings, 1);
  QCOMPARE(scene.dialogs.messages, QStringList{});
  QCOMPARE(IniText(scene.Ini()), Code(0));
}

// The box of each end of a run as the view is given it: the icon, the note
// below the system's text, and the save callback that keeps the whole report
// where the person chose.
void MainFormTest::boxTellsItsKindAndKeepsTheReport() {
  Scene scene;
  scene.Answer({"horario.xml", "", "nada.xml"});
  auto form = scene.Start({});
  Click(form, "BExportar");
  Click(form, "BImportar");
  Click(form, "BExportar");
  QCOMPARE(scene.dialogs.boxes.size(), std::size_t(3));

  const RunMessage& done = scene.dialogs.boxes[0];
  QCOMPARE(done.text, std::string("Proceso finalizado"));
  const bool warned = !done.note.empty();
  QCOMPARE(done.icon, warned ? RunMessage::Icon::kWarning : RunMessage::Icon::kInformation);
  QCOMPARE(done.report_dialog.offered, PathFromUtf8("Informe de exportación.txt"));
  QCOMPARE(done.report_dialog.folder, scene.dir.path());
  QVERIFY(done.save_report);
  const Path kept = scene.dir / "informe.txt";
  done.save_report(kept);
  const std::string report = testing::ReadFile(kept);
  QVERIFY2(report.find("AULAT") != std::string::npos, report.c_str());
  QVERIFY2(report.find("Proceso finalizado") != std::string::npos, report.c_str());
  try {
    done.save_report(scene.dir / "no-existe" / "informe.txt");
    QFAIL("a report saved into a folder that does not exist");
  } catch (const Error& error) {
    QVERIFY2(std::string(error.what()).find("Guardar informe") != std::string::npos, error.what());
  }

  // Cancelled, and a typed name of a missing file: a warning with its note and
  // nothing to keep.
  for (const std::size_t i : {std::size_t(1), std::size_t(2)}) {
    const RunMessage& missing = scene.dialogs.boxes[i];
    QCOMPARE(missing.text, std::string("No existe archivo"));
    QCOMPARE(missing.icon, RunMessage::Icon::kWarning);
    QVERIFY2(missing.note.find("Aceptar") != std::string::npos, missing.note.c_str());
    QVERIFY(missing.details.empty());
  }
  form.view->close();
}

void MainFormTest::unwritableIniIsShownAndTheWindowClosesAllTheSame() {
  Scene scene;
  scene.program_dir = scene.dir / "gone";
  auto form = scene.Start({"exportar", "1F"});

  QCOMPARE(scene.dialogs.messages, QStringList{"No existe archivo"});
  QCOMPARE(scene.dialogs.errors.size(), 1);
  QVERIFY(scene.dialogs.errors[0].contains("Vestrano.ini"));
  QVERIFY(!form.isVisible());
  QCOMPARE(scene.closings, 1);
}

// The file of the timetabling program, found as Windows finds it, keeps every
// byte but the code.
void MainFormTest::existingIniIsEditedInPlace() {
  Scene scene;
  const Path ini = scene.program_dir / "VESTRANO.INI";
  testing::WriteFile(ini,
                     "; Vestrano\r\n[Rutas]\r\nTablas=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
                     "Transformado=1\r\nVersion=3\r\n");
  auto form = scene.Start({"exportar", "1F"});

  QVERIFY(!form.isVisible());
  QCOMPARE(testing::ReadFile(ini),
           std::string("; Vestrano\r\n[Rutas]\r\nTablas=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
                       "Transformado=-1\r\nVersion=3\r\n"));
  QCOMPARE(std::distance(std::filesystem::directory_iterator(scene.program_dir),
                         std::filesystem::directory_iterator()),
           1);
}

}  // namespace
}  // namespace tvb::app

QTEST_MAIN(tvb::app::MainFormTest)
#include "main_form_test.moc"
