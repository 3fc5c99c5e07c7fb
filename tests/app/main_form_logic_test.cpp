// The window's logic without a toolkit: the launch protocol, the runs and the
// result code, with the view, the person at the window and the foreign parent
// window played by the test. The runs are the core's own, on scratch
// directories.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/page_opener.h"
#include "files/path_text.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"
#include "tests/app/window_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"
#include "text/version.h"

namespace tvb::app {
namespace {

// A view as a toolkit would be one: it records what the form asks, answers the
// file dialog from a script and reports the closing of the window once.
class FakeView final : public MainFormView {
 public:
  explicit FakeView(testing::PersonAtTheDialog& person) : person_(person) {}

  bool refuse_embedding = false;        // the handle names no window
  std::string dialog_fails;             // the file dialog cannot open, with this error
  std::function<void()> while_telling;  // what happens while a message box is up

  std::vector<std::uintptr_t> parents;
  std::vector<FileDialogRules> dialogs;  // the rules of each file dialog
  std::vector<std::string> messages;
  std::vector<std::string> details;  // offered with each message
  std::vector<RunMessage> boxes;     // each message whole
  std::vector<std::string> errors;
  bool busy = false;
  int busy_runs = 0;
  bool box_under_hourglass = false;
  int close_requests = 0;
  bool closed = false;

  void Connect(TMForm* form) override { form_ = form; }
  void Embed(std::uintptr_t parent) override {
    if (refuse_embedding) throw NoSuchWindowError(parent);
    parents.push_back(parent);
  }
  std::optional<Path> PickFile(const FileDialogRules& rules) override {
    EXPECT_FALSE(busy) << "the file dialog under the hourglass";
    dialogs.push_back(rules);
    if (!dialog_fails.empty()) throw Error(dialog_fails);
    return person_.Answer();
  }
  void ShowMessage(const RunMessage& message) override {
    details.push_back(message.details);
    boxes.push_back(message);
    Tell(messages, message.text);
  }
  void ShowError(const std::string& text) override { Tell(errors, text); }
  void SetBusy(bool on) override {
    EXPECT_NE(busy, on);
    busy = on;
    busy_runs += on ? 1 : 0;
  }
  void Close() override {
    ++close_requests;
    CloseWindow();
  }

  // The window closes: by Close(), "Salir", the close box or with its parent.
  void CloseWindow() {
    if (closed) return;
    closed = true;
    if (form_ != nullptr) form_->FormClose();
  }
  void Show() { form_->FormShow(); }
  TMForm& form() { return *form_; }

 private:
  void Tell(std::vector<std::string>& to, const std::string& text) {
    box_under_hourglass |= busy;
    to.push_back(text);
    if (while_telling) std::exchange(while_telling, nullptr)();
  }

  testing::PersonAtTheDialog& person_;
  TMForm* form_ = nullptr;
};

const std::string kMissing = "No existe archivo";
const std::string kDone = "Proceso finalizado";
const std::optional<std::string> kNoIni;

std::optional<std::string> Code(int code) {
  return "[Transformadores]\r\nTransformado=" + std::to_string(code) + "\r\n";
}

// The window's files and the view.
class Scene : public testing::WindowScene {
 public:
  // Creates the window's logic with `arguments` (FormCreate) and shows it.
  TMForm& Start(std::vector<std::string> arguments) {
    form = std::make_unique<TMForm>(Launch{std::move(arguments), tables, program_dir}, view);
    view.Show();
    return *form;
  }

  FakeView view{person};
  std::unique_ptr<TMForm> form;
};

enum class Runs { kNone, kExport, kImport };

struct LaunchCase {
  const char* name;
  std::vector<std::string> arguments;
  bool names_no_window;
  Runs runs;                            // the run that starts by itself
  std::vector<std::uintptr_t> parents;  // what the window was embedded in
  std::string error;                    // shown as the window is created
};

const std::string kNoWindow =
    "No existe la ventana 1F en la que debía abrirse; la herramienta sigue en una ventana propia";

const LaunchCase kLaunchCases[] = {
    {"no arguments", {}, false, Runs::kNone, {}, ""},
    {"one argument", {"exportar"}, false, Runs::kNone, {}, ""},
    {"three arguments", {"exportar", "1F", "1F"}, false, Runs::kNone, {}, ""},
    {"exportar", {"exportar", "1F04A2"}, false, Runs::kExport, {0x1F04A2}, ""},
    {"EXPORTAR, lower-case digits", {"EXPORTAR", "1f04a2"}, false, Runs::kExport, {0x1F04A2}, ""},
    {"Exportar", {"Exportar", "1F"}, false, Runs::kExport, {0x1F}, ""},
    {"ImPortar", {"ImPortar", "1F"}, false, Runs::kImport, {0x1F}, ""},
    {"blank before the mode", {" exportar", "1F"}, false, Runs::kNone, {0x1F}, ""},
    {"blank after the mode", {"importar ", "1F"}, false, Runs::kNone, {0x1F}, ""},
    {"abbreviated mode", {"export", "1F"}, false, Runs::kNone, {0x1F}, ""},
    {"mode with a non-ASCII letter", {"EXPORTAR\xC3\x89", "1F"}, false, Runs::kNone, {0x1F}, ""},
    // The 32-bit pattern, not a sign-extended number.
    {"handle of 32 bits", {"exportar", "FFFFFFFF"}, false, Runs::kExport, {0xFFFFFFFF}, ""},
    {"handle with 0x prefix",
     {"exportar", "0x1F"},
     false,
     Runs::kExport,
     {},
     "'$0x1F' no es un valor entero válido"},
    {"handle with a blank in front",
     {"exportar", " 1F"},
     false,
     Runs::kExport,
     {},
     "'$ 1F' no es un valor entero válido"},
    {"handle of nine digits",
     {"exportar", "1FFFFFFFF"},
     false,
     Runs::kExport,
     {},
     "'$1FFFFFFFF' no es un valor entero válido"},
    {"empty handle",
     {"importar", ""},
     false,
     Runs::kImport,
     {},
     "'$' no es un valor entero válido"},
    {"handle with a non-ASCII letter",
     {"exportar", "1F\xC3\xB1"},
     false,
     Runs::kExport,
     {},
     "'$1F\xC3\xB1' no es un valor entero válido"},
    {"handle naming no window", {"exportar", "1F"}, true, Runs::kExport, {}, kNoWindow},
};

// Launched mode needs two arguments and a handle that embeds; the mode word
// alone decides the run, even when embedding failed.
TEST(MainFormLaunch, ModeAndRunFollowTheArguments) {
  for (const LaunchCase& c : kLaunchCases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.view.refuse_embedding = c.names_no_window;
    scene.Answer({"horario.xml"});
    const TMForm& form = scene.Start(c.arguments);

    EXPECT_EQ(scene.view.parents, c.parents);
    EXPECT_EQ(form.variables().ModoLlamada, c.parents.empty() ? 0 : kLaunchedMode);
    std::vector<std::string> errors;
    if (!c.error.empty()) errors.push_back(c.error);
    EXPECT_EQ(scene.person.dialogs_opened, c.runs == Runs::kNone ? 0 : 1);
    switch (c.runs) {
      case Runs::kExport:
        EXPECT_EQ(scene.view.messages, std::vector<std::string>{kDone});
        EXPECT_EQ(form.variables().ResultadoProceso, kResultDone);
        EXPECT_TRUE(scene.Exported());
        break;
      case Runs::kImport:  // fails on the empty table directory
        EXPECT_TRUE(scene.view.messages.empty());
        EXPECT_EQ(scene.view.errors.size(), errors.size() + 1);
        scene.view.errors.resize(errors.size());
        EXPECT_EQ(form.variables().ResultadoProceso, kResultNone);
        break;
      case Runs::kNone:
        EXPECT_TRUE(scene.view.messages.empty());
        EXPECT_FALSE(scene.Exported());
        break;
    }
    EXPECT_EQ(scene.view.errors, errors);
    // A launched run that completes closes the window; nothing else does.
    const bool closes = !c.parents.empty() && c.runs == Runs::kExport;
    EXPECT_EQ(scene.view.closed, closes);
    EXPECT_EQ(scene.Ini(), closes ? Code(kResultDone) : kNoIni);
  }
}

struct ResultCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> answers;
  std::vector<std::string> messages;
  std::size_t errors;
  bool closes_by_itself;
  std::optional<std::string> ini;  // after the closing (by the run, or else by "Salir")
};

const ResultCase kResultCases[] = {
    {"launched, dialog cancelled", {"exportar", "1F"}, {""}, {kMissing}, 0, true, Code(-1)},
    {"launched, typed name of a missing file",
     {"importar", "1F"},
     {"nada.xml"},
     {kMissing},
     0,
     true,
     Code(-1)},
    {"launched, run completed", {"exportar", "1F"}, {"horario.xml"}, {kDone}, 0, true, Code(1)},
    {"launched, run ended by an error", {"exportar", "1F"}, {"roto.xml"}, {}, 1, false, Code(0)},
    {"launched, import ended by an error",
     {"importar", "1F"},
     {"horario.xml"},
     {},
     1,
     false,
     Code(0)},
    {"launched, mode neither word", {"nada", "1F"}, {}, {}, 0, false, Code(0)},
    {"bad handle, dialog cancelled", {"exportar", "0x1F"}, {""}, {kMissing}, 1, false, kNoIni},
    {"bad handle, run completed", {"exportar", "0x1F"}, {"horario.xml"}, {kDone}, 1, false, kNoIni},
    {"standalone", {}, {}, {}, 0, false, kNoIni},
};

// What the window tells, whether it closes, and the code it leaves when closed.
TEST(MainFormResult, CodeWrittenOnClosingInLaunchedModeOnly) {
  for (const ResultCase& c : kResultCases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Answer(c.answers);
    scene.Start(c.arguments);

    EXPECT_EQ(scene.view.messages, c.messages);
    EXPECT_EQ(scene.view.errors.size(), c.errors);
    EXPECT_EQ(scene.view.closed, c.closes_by_itself);
    EXPECT_EQ(scene.view.close_requests, c.closes_by_itself ? 1 : 0);
    EXPECT_FALSE(scene.view.busy);
    EXPECT_FALSE(scene.view.box_under_hourglass);
    if (!c.closes_by_itself) {
      EXPECT_EQ(scene.Ini(), kNoIni);
      scene.view.CloseWindow();  // "Salir"
    }
    EXPECT_EQ(scene.Ini(), c.ini);
  }
}

// The hourglass covers the core's work only: never a dialog or a box, and the
// normal cursor is back after an error.
TEST(MainFormRun, HourglassWhileTheCoreWorksOnly) {
  Scene scene;
  scene.Answer({"roto.xml", "horario.xml", "nada.xml"});
  scene.Start({});
  scene.view.form().BExportarClick();
  scene.view.form().BImportarClick();
  scene.view.form().BExportarClick();
  EXPECT_EQ(scene.view.busy_runs, 3);
  EXPECT_FALSE(scene.view.busy);
  EXPECT_FALSE(scene.view.box_under_hourglass);
  EXPECT_EQ(scene.view.errors.size(), 2u);
  EXPECT_EQ(scene.view.messages, std::vector<std::string>{kMissing});
}

// OpenDialogXML opens at <table directory>/brivo with the one filter "*.xml",
// and offers the file chosen last in a run of either direction, that of a
// missing file too; a cancelled dialog changes nothing of that.
TEST(MainFormRun, TheDialogOffersTheFileChosenLast) {
  Scene scene;
  scene.Answer({"nuevo.xml", "", "roto.xml"});
  scene.Start({});
  scene.view.form().BExportarClick();
  scene.view.form().BImportarClick();
  scene.view.form().BExportarClick();
  scene.view.form().BImportarClick();

  const Path nuevo = scene.dir / "nuevo.xml";
  const Path roto = scene.dir / "roto.xml";
  const std::vector<Path> offered = {Path(), nuevo, nuevo, roto};
  ASSERT_EQ(scene.view.dialogs.size(), offered.size());
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const FileDialogRules& rules = scene.view.dialogs[i];
    EXPECT_EQ(rules.offered, offered[i]) << "dialog " << i;
    EXPECT_EQ(rules.purpose, FileDialogRules::Purpose::kOpen);
    EXPECT_EQ(rules.title, "Archivo XML");
    EXPECT_EQ(rules.filter, "*.xml");
    EXPECT_EQ(rules.extension, "xml");
    EXPECT_EQ(rules.folder, scene.tables / "brivo");
  }
}

// A cancelled dialog is a run without a file, whatever an earlier run of either
// direction chose: nothing is run again.
TEST(MainFormRun, CancelAfterAnEarlierRunRunsNothing) {
  Scene scene;
  scene.Answer({"horario.xml", "", "roto.xml", ""});
  const TMForm& form = scene.Start({});
  TMForm& clicks = scene.view.form();

  clicks.BExportarClick();
  ASSERT_TRUE(scene.Exported());
  ASSERT_EQ(scene.view.details.size(), 1u);
  EXPECT_EQ(scene.view.details[0].rfind("Tablas escritas en ", 0), 0u) << scene.view.details[0];
  std::filesystem::remove(scene.tables / "ASIGNOMT.DBF");

  clicks.BExportarClick();
  EXPECT_FALSE(scene.Exported());
  EXPECT_EQ(scene.view.messages, (std::vector<std::string>{kDone, kMissing}));
  EXPECT_EQ(form.variables().ArchivoXML, scene.dir / "horario.xml");
  EXPECT_EQ(form.variables().ResultadoProceso, kResultDone);  // -1 only in launched mode
  EXPECT_EQ(scene.view.details.back(), "");  // the earlier run's report is not offered again

  clicks.BImportarClick();  // roto.xml
  clicks.BImportarClick();  // cancelled
  EXPECT_EQ(scene.view.errors.size(), 1u);
  EXPECT_EQ(scene.view.messages.back(), kMissing);
  EXPECT_EQ(form.variables().ArchivoXML, scene.dir / "roto.xml");
  EXPECT_EQ(form.variables().ResultadoProceso, kResultDone);  // an error keeps the code
  EXPECT_EQ(scene.view.busy_runs, 2);
  EXPECT_FALSE(scene.view.closed);
  scene.view.CloseWindow();
  EXPECT_EQ(scene.Ini(), kNoIni);
}

// Launched, a run that failed leaves the window open; a click that is then
// cancelled ends the launch as a missing file does.
TEST(MainFormRun, LaunchedCancelAfterAFailedRunClosesWithMinusOne) {
  Scene scene;
  scene.Answer({"roto.xml", ""});
  scene.Start({"exportar", "1F"});
  ASSERT_FALSE(scene.view.closed);
  ASSERT_EQ(scene.view.errors.size(), 1u);

  scene.view.form().BExportarClick();
  EXPECT_EQ(scene.view.messages, std::vector<std::string>{kMissing});
  EXPECT_TRUE(scene.view.closed);
  EXPECT_EQ(scene.Ini(), Code(-1));
}

// A file dialog that cannot open ends the run as an error does: shown, the
// window open, the code unchanged.
TEST(MainFormRun, FileDialogThatCannotOpenIsAnError) {
  Scene scene;
  scene.view.dialog_fails = "No se pudo abrir el diálogo «Archivo XML» (error 12290)";
  scene.Start({"exportar", "1F"});

  EXPECT_EQ(scene.view.errors, std::vector<std::string>{scene.view.dialog_fails});
  EXPECT_TRUE(scene.view.messages.empty());
  EXPECT_EQ(scene.view.busy_runs, 0);
  EXPECT_FALSE(scene.view.closed);
  scene.view.CloseWindow();
  EXPECT_EQ(scene.Ini(), Code(0));
}

TEST(MainFormShow, FirstShowingRunsOnce) {
  Scene scene;
  scene.Answer({"roto.xml", "horario.xml"});
  scene.Start({"exportar", "1F"});
  scene.view.Show();
  EXPECT_EQ(scene.person.dialogs_opened, 1);
}

enum class Moment { kWaiting, kFileDialog, kFinishedBox, kErrorBox, kMissingBox };

struct DestroyedCase {
  const char* name;
  Moment moment;
  std::vector<std::string> arguments;
  std::vector<std::string> answers;
  std::optional<std::string> ini;
};

const DestroyedCase kDestroyedCases[] = {
    {"while the window waits", Moment::kWaiting, {"nada", "1F"}, {}, Code(0)},
    {"while the file dialog is open",
     Moment::kFileDialog,
     {"exportar", "1F"},
     {"horario.xml"},
     Code(0)},
    {"while the run's message is up",
     Moment::kFinishedBox,
     {"exportar", "1F"},
     {"horario.xml"},
     Code(1)},
    {"while no file is told", Moment::kMissingBox, {"exportar", "1F"}, {""}, Code(-1)},
    {"while the run's error is up", Moment::kErrorBox, {"exportar", "1F"}, {"roto.xml"}, Code(0)},
};

// The window closes as if closed by hand, and leaves the code it had then; a
// dialog that was open runs nothing afterwards.
TEST(MainFormParent, DestroyedParentClosesTheWindowWithTheCode) {
  for (const DestroyedCase& c : kDestroyedCases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Answer(c.answers);
    const auto destroy = [&scene] { scene.view.CloseWindow(); };
    if (c.moment == Moment::kFileDialog) scene.person.while_open = destroy;
    if (c.moment != Moment::kWaiting && c.moment != Moment::kFileDialog) {
      scene.view.while_telling = destroy;
    }
    scene.Start(c.arguments);
    if (c.moment == Moment::kWaiting) destroy();

    EXPECT_TRUE(scene.view.closed);
    EXPECT_EQ(scene.view.close_requests, 0);
    EXPECT_EQ(scene.Ini(), c.ini);
    if (c.moment == Moment::kFileDialog) {
      EXPECT_TRUE(scene.view.messages.empty());
      EXPECT_FALSE(scene.Exported());
    }
    // Nothing more happens in a closed window.
    scene.view.form().BExportarClick();
    scene.view.form().FormClose();
    EXPECT_EQ(scene.person.dialogs_opened, c.moment == Moment::kWaiting ? 0 : 1);
    EXPECT_EQ(scene.Ini(), c.ini);
  }
}

// The lines of a report.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The line of `lines` that begins with `start` once its blanks are cut off.
std::string LineOf(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos && line.compare(text, start.size(), start) == 0) return line;
  }
  return "(no line " + start + ")";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "Proceso finalizado" offers the export's report: where the tables went and
// the rows of each. A run with no file offers none.
TEST(MainFormReport, ExportOffersTheRowsOfEachTable) {
  Scene scene;
  scene.Answer({"horario.xml", ""});
  scene.Start({});
  scene.view.form().BExportarClick();
  scene.view.form().BExportarClick();

  ASSERT_EQ(scene.view.messages, (std::vector<std::string>{kDone, kMissing}));
  ASSERT_EQ(scene.view.details.size(), 2u);
  const std::vector<std::string> lines = Lines(scene.view.details[0]);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Tablas escritas en " + ShowPath(scene.tables) + ":");
  for (const TableDef* table : tables::kExportTables) {
    const std::string name(table->name);
    SCOPED_TRACE(name);
    EXPECT_TRUE(EndsWith(LineOf(lines, name + " "), name == "AULAT" ? " 1 fila" : " 0 filas"))
        << LineOf(lines, name + " ");
  }
  EXPECT_EQ(scene.view.details[1], "");
}

// Rows of the solved timetable for the teacher MGAR: text fields as given, the
// day and period as numbers.
void WriteSoluc(const Path& tables, const std::vector<std::vector<std::string>>& rows) {
  TableBuilder soluc(tables::kSoluc);
  for (const std::vector<std::string>& row : rows) {
    soluc.Append();
    for (std::size_t field = 0; field < row.size(); ++field) {
      if (tables::kSoluc.fields[field].kind == FieldKind::kText) {
        soluc.Set(field, row[field]);
      } else {
        soluc.SetNumber(field, std::stod(row[field]));
      }
    }
  }
  testing::WriteFile(tables / "SOLUC.DBF", soluc.FileBytes(Today()));
}

// A staff of two teachers, MGAR and LUIS, as claustro.xml of the scene.
void WriteClaustro(const Scene& scene) {
  testing::WriteFile(scene.dir / "claustro.xml",
                     "<SERVICIO><SALIDAS><listasal seq=\"PROFESORES\">"
                     "<listasal><salida dato=\"X_EMPLEADO\">E1</salida><salida dato=\"F_TOMAPOS\">"
                     "01/09/2020</salida><salida dato=\"D_NOMBRE\">Mar\xC3\xAD"
                     "a</salida><salida dato=\"C_ABREV\">MGAR</salida></listasal>"
                     "<listasal><salida dato=\"X_EMPLEADO\">E2</salida><salida dato=\"F_TOMAPOS\">"
                     "01/09/2021</salida><salida dato=\"D_NOMBRE\">Luis</salida>"
                     "<salida dato=\"C_ABREV\">LUIS</salida></listasal>"
                     "</listasal></SALIDAS></SERVICIO>");
}

// "Proceso finalizado" offers the import's report: the result file and the
// slots written for each teacher; the next run's box offers its own.
TEST(MainFormReport, ImportOffersTheSlotsOfEachTeacher) {
  Scene scene;
  WriteClaustro(scene);
  scene.Answer({"claustro.xml", "claustro.xml", "claustro.xml"});
  scene.Start({});
  scene.view.form().BExportarClick();
  WriteSoluc(scene.tables, {{"MGAR", "1", "1", "MATE", "1ESO", "A1"},
                            {"MGAR", "2", "3", "MATE", "1ESO", "A1"},
                            {"LUIS", "1", "2", "LENG", "1ESO", "A1"}});
  scene.view.form().BImportarClick();
  WriteSoluc(scene.tables, {{"LUIS", "3", "1", "LENG", "1ESO", "A1"}});
  scene.view.form().BImportarClick();

  ASSERT_EQ(scene.view.messages, (std::vector<std::string>{kDone, kDone, kDone}));
  ASSERT_EQ(scene.view.details.size(), 3u);
  for (const std::size_t run : {1u, 2u}) {
    SCOPED_TRACE("import " + std::to_string(run));
    const std::vector<std::string> lines = Lines(scene.view.details[run]);
    EXPECT_NE(scene.view.details[run].find("ResultadoToviraclaustro.xml"), std::string::npos)
        << scene.view.details[run];
    EXPECT_EQ(LineOf(lines, "MGAR:"), run == 1 ? "  MGAR: 2 sesiones" : "  MGAR: 0 sesiones");
    EXPECT_EQ(LineOf(lines, "LUIS:"), "  LUIS: 1 sesión");
  }
}

// "Ver horarios" is offered by the box of an import that wrote its page, with
// that page; never by an export's, a failed import's (an error box) or a run's
// without a file.
TEST(MainFormBox, TimetablesAreOfferedAfterAnImportThatWroteThem) {
  Scene scene;
  WriteClaustro(scene);
  scene.Answer({"claustro.xml", "roto.xml", "claustro.xml", ""});
  scene.Start({});
  scene.view.form().BExportarClick();
  WriteSoluc(scene.tables, {{"MGAR", "1", "1", "MATE", "1ESO", "A1"}});
  scene.view.form().BImportarClick();  // roto.xml does not load
  scene.view.form().BImportarClick();
  scene.view.form().BImportarClick();  // cancelled

  ASSERT_EQ(scene.view.messages, (std::vector<std::string>{kDone, kDone, kMissing}));
  ASSERT_EQ(scene.view.errors.size(), 1u);
  const Path page = scene.dir / "ResultadoToviraclaustro.html";
  EXPECT_EQ(scene.view.boxes[0].page, Path()) << "export";
  EXPECT_EQ(scene.view.boxes[1].page, page) << "import";
  EXPECT_TRUE(std::filesystem::is_regular_file(page));
  EXPECT_EQ(scene.view.boxes[2].page, Path()) << "no file";
}

// Pressing "Ver horarios" hands the page to the system's opener; when the
// opener refuses, or the page has gone since, the person is told which file
// and what to do, in Spanish.
TEST(MainFormBox, TimetablesOpenOrTheBoxSaysHowToOpenThem) {
  struct Case {
    const char* name;
    bool page_exists;
    bool refuse;
    bool handed_to_opener;
    std::vector<std::string> told;  // in the error box; none: opened
  };
  const Case cases[] = {
      {"opened", true, false, true, {}},
      {"no browser",
       true,
       true,
       true,
       {"No se pudo abrir la página de horarios «",
        "en el navegador: ", testing::PageOpenerStandIn::kRefusal, "Ábrala a mano"}},
      {"page gone", false, false, false, {"ya no existe", "Vuelva a importar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const Path page = dir / "ResultadoToviraaño 1.html";
    if (c.page_exists) testing::WriteFile(page, "<!DOCTYPE html>\n");
    testing::PageOpenerStandIn opener;
    opener.refuse = c.refuse;

    const std::optional<std::string> told = ShowTimetables(opener, page);
    EXPECT_EQ(opener.opened(), c.handed_to_opener ? std::vector<Path>{page} : std::vector<Path>{});
    ASSERT_EQ(told.has_value(), !c.told.empty());
    if (!told) continue;
    EXPECT_NE(told->find(ShowPath(page)), std::string::npos) << *told;
    for (const std::string& words : c.told) {
      EXPECT_NE(told->find(words), std::string::npos) << words << " in " << *told;
    }
  }
}

// The box tells a clean run with the information icon and nothing more; a run
// with warnings with the warning icon and their count on a line of its own; a
// run without a file says what to do. The system's own words stay the first.
TEST(MainFormBox, IconAndNoteTellWhatTheRunLeftToRead) {
  Scene scene;
  testing::WriteFile(
      scene.dir / "aulas.xml",
      "<SERVICIO><SALIDAS><listasal seq=\"AULAS\">"
      "<listasal><salida dato=\"X_AULA\">1</salida><salida dato=\"N\">Aula 1</salida>"
      "<salida dato=\"A\">AULA</salida></listasal>"
      "<listasal><salida dato=\"X_AULA\">2</salida><salida dato=\"N\">Aula 2</salida>"
      "<salida dato=\"A\">AULA</salida></listasal>"
      "<listasal><salida dato=\"X_AULA\">3</salida></listasal>"
      "</listasal></SALIDAS></SERVICIO>");
  scene.Answer({"horario.xml", "aulas.xml", ""});
  scene.Start({});
  for (int run = 0; run < 3; ++run) scene.view.form().BExportarClick();

  ASSERT_EQ(scene.view.boxes.size(), 3u);
  const RunMessage& clean = scene.view.boxes[0];
  EXPECT_EQ(clean.text, kDone);
  EXPECT_EQ(clean.note, "");
  EXPECT_EQ(clean.icon, RunMessage::Icon::kInformation);
  EXPECT_TRUE(clean.save_report);

  // One code changed (the second AULA), one record passed over (one value).
  const RunMessage& warned = scene.view.boxes[1];
  EXPECT_EQ(warned.text, kDone);
  EXPECT_EQ(warned.note, "2 avisos: pulse «Mostrar detalles»");
  EXPECT_EQ(warned.icon, RunMessage::Icon::kWarning);

  const RunMessage& missing = scene.view.boxes[2];
  EXPECT_EQ(missing.text, kMissing);
  EXPECT_NE(missing.note.find("Nada ha cambiado"), std::string::npos) << missing.note;
  EXPECT_EQ(missing.icon, RunMessage::Icon::kWarning);
  EXPECT_EQ(missing.details, "");
  EXPECT_FALSE(missing.save_report);
}

// "Guardar informe…" keeps the whole report as text for people, in the folder
// of the document by default; a place that cannot be written is an error that
// says so and leaves nothing behind.
TEST(MainFormBox, TheWholeReportIsSavedAsTextForPeople) {
  Scene scene;
  scene.Answer({"horario.xml"});
  scene.Start({});
  scene.view.form().BExportarClick();
  ASSERT_EQ(scene.view.boxes.size(), 1u);
  const RunMessage& box = scene.view.boxes[0];
  EXPECT_EQ(box.report_dialog.purpose, FileDialogRules::Purpose::kSave);
  EXPECT_EQ(box.report_dialog.title, "Guardar informe");
  EXPECT_EQ(box.report_dialog.filter, "Texto (*.txt)");
  EXPECT_EQ(box.report_dialog.extension, "txt");
  EXPECT_EQ(box.report_dialog.offered, PathFromUtf8("Informe de exportación.txt"));
  EXPECT_EQ(box.report_dialog.folder, scene.dir.path());

  const Path saved = scene.dir.path() / PathFromUtf8("informe ñ.txt");
  box.save_report(saved);
  const std::string bytes = testing::ReadFile(saved);
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
  EXPECT_NE(bytes.find("Tablas escritas en "), std::string::npos) << bytes;
  EXPECT_TRUE(bytes.ends_with(std::string("Proceso finalizado") + testing::kLineEnd)) << bytes;

  try {
    box.save_report(scene.dir / "falta" / "informe.txt");
    ADD_FAILURE() << "saved into a folder that does not exist";
  } catch (const Error& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("No se pudo guardar el informe «"))
        << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(scene.dir / "falta"));
}

// Every run leaves its entry in TRANSVB.LOG of the table directory, whatever its
// end; a launched run that fails tells the way back.
TEST(MainFormRecord, EveryRunLeavesItsEntry) {
  Scene scene;
  scene.Answer({"horario.xml", "roto.xml", ""});
  scene.Start({});
  for (int run = 0; run < 3; ++run) scene.view.form().BExportarClick();

  ASSERT_EQ(scene.view.errors.size(), 1u);
  std::string record = testing::ReadFile(scene.tables / "TRANSVB.LOG");
  std::erase(record, '\r');
  const std::string entry = "· TransVestranoBrivo " + std::string(kVersion) + " · exportar\n";
  std::vector<std::string> outcomes;
  std::size_t entries = 0;
  for (const std::string& line : Lines(record)) {
    if (line.find(entry.substr(0, entry.size() - 1)) != std::string::npos) ++entries;
    if (line.starts_with("Resultado: ")) outcomes.push_back(line.substr(11, 24));
  }
  EXPECT_EQ(entries, 3u) << record;
  ASSERT_EQ(outcomes.size(), 3u) << record;
  EXPECT_EQ(outcomes[0], "Proceso finalizado");
  EXPECT_EQ(outcomes[1], scene.view.errors[0].substr(0, 24));
  EXPECT_EQ(outcomes[2], kMissing);
  EXPECT_NE(record.find("Documento: " + ShowPath(scene.dir / "roto.xml")), std::string::npos);

  Scene launched;
  launched.Answer({"roto.xml"});
  launched.Start({"importar", "1F"});
  ASSERT_EQ(launched.view.errors.size(), 1u);
  EXPECT_TRUE(EndsWith(launched.view.errors[0], "\nPulse «Salir» para volver a Vestrano."))
      << launched.view.errors[0];
  EXPECT_NE(testing::ReadFile(launched.tables / "TRANSVB.LOG").find(" · importar"),
            std::string::npos);
}

TEST(MainFormIni, ExistingFileKeepsEveryOtherByte) {
  Scene scene;
  const Path ini = scene.program_dir / "VESTRANO.INI";
  testing::WriteFile(ini,
                     "; Vestrano\r\n[Rutas]\r\nTablas=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
                     "Transformado=1\r\nVersion=3\r\n");
  scene.Start({"exportar", "1F"});

  EXPECT_TRUE(scene.view.closed);
  EXPECT_EQ(testing::ReadFile(ini),
            "; Vestrano\r\n[Rutas]\r\nTablas=C:\\VTEMP\r\n\r\n[Transformadores]\r\n"
            "Transformado=-1\r\nVersion=3\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scene.program_dir),
                          std::filesystem::directory_iterator()),
            1);
}

// The error is shown, and the window closes all the same: the timetabling
// program waits for it.
TEST(MainFormIni, UnwritableFileIsShownAndTheWindowClosesAllTheSame) {
  Scene scene;
  scene.program_dir = scene.dir / "falta";
  scene.Start({"exportar", "1F"});

  EXPECT_EQ(scene.view.messages, std::vector<std::string>{kMissing});
  ASSERT_EQ(scene.view.errors.size(), 1u);
  EXPECT_NE(scene.view.errors[0].find("Vestrano.ini"), std::string::npos) << scene.view.errors[0];
  EXPECT_TRUE(scene.view.closed);
  EXPECT_EQ(scene.view.close_requests, 1);
}

TEST(MainFormIni, StandaloneClosingWritesNothing) {
  Scene scene;
  scene.Answer({"horario.xml"});
  scene.Start({"exportar"});
  scene.view.form().BExportarClick();
  scene.view.CloseWindow();
  EXPECT_EQ(scene.view.messages, std::vector<std::string>{kDone});
  EXPECT_EQ(scene.Ini(), kNoIni);
  EXPECT_TRUE(std::filesystem::is_empty(scene.program_dir));
}

}  // namespace
}  // namespace tvb::app
