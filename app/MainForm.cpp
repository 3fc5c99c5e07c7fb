#include "app/MainForm.h"

#include "app/ini_file.h"
#include "export/export_run.h"
#include "files/path_text.h"
#include "files/text_file.h"
#include "import/import_run.h"
#include "tables/run_log.h"
#include "tables/table_directory.h"
#include "text/ansi.h"
#include "text/str_to_int.h"
#include "text/version.h"

namespace tvb::app {
namespace {

// The hourglass for as long as it lives.
class Busy {
 public:
  explicit Busy(MainFormView& view) : view_(view) { view_.SetBusy(true); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  ~Busy() { view_.SetBusy(false); }

 private:
  MainFormView& view_;
};

// The handle argument as the toolkit reads it: "$" in front, the 8-bit text
// through its integer conversion, the 32-bit pattern as the handle.
std::uintptr_t ParentHandle(const std::string& argument) {
  const std::int32_t handle = StrToInt("$" + Utf8ToAnsi(argument));
  return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle));
}

// OpenDialogXML: the one filter "*.xml", opening at <table directory>/brivo,
// with the document chosen last offered again, in its folder.
FileDialogRules OpenDialogXML(const Path& tables, const Path& chosen_last) {
  return {.purpose = FileDialogRules::Purpose::kOpen,
          .title = "Archivo XML",
          .filter = "*.xml",
          .extension = "xml",
          .folder = DialogStartDirectory(tables),
          .offered = chosen_last};
}

// The save dialog of "Guardar informe…": a text file named after the run, offered
// in the folder of the run's document.
FileDialogRules ReportDialog(const char* mode, const Path& document) {
  const std::string name = std::string("Informe de ") +
                           (std::string_view(mode) == "exportar" ? "exportación" : "importación") +
                           ".txt";
  return {.purpose = FileDialogRules::Purpose::kSave,
          .title = "Guardar informe",
          .filter = "Texto (*.txt)",
          .extension = "txt",
          .folder = document.parent_path(),
          .offered = PathFromUtf8(name)};
}

}  // namespace

TMForm::TMForm(Launch launch, MainFormView& view) : launch_(std::move(launch)), view_(view) {
  view_.Connect(this);
  FormCreate();
}

TMForm::~TMForm() { view_.Connect(nullptr); }

void TMForm::FormCreate() {
  vars_.ResultadoProceso = kResultNone;
  if (launch_.arguments.size() != 2) return;
  try {
    view_.Embed(ParentHandle(launch_.arguments[1]));
  } catch (const Error& error) {
    // Not embedded: the window stays an ordinary one, but the mode still counts.
    view_.ShowError(error.what());
    return;
  }
  vars_.ModoLlamada = static_cast<std::int32_t>(launch_.arguments.size());
}

void TMForm::FormShow() {
  if (shown_ || closed_) return;
  shown_ = true;
  if (launch_.arguments.size() != 2) return;
  if (AsciiLower(launch_.arguments[0]) == "importar") BImportarClick();
  if (AsciiLower(launch_.arguments[0]) == "exportar") BExportarClick();
}

void TMForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (!Launched()) return;
  FileSystem& fs = RealFileSystem();
  try {
    WriteIniValue(fs, ProfileFileIn(fs, launch_.program_dir, "Vestrano.ini"), "Transformadores",
                  "Transformado", std::to_string(vars_.ResultadoProceso));
  } catch (const std::exception& error) {
    // Shown, and the window closes all the same: the timetabling program waits.
    view_.ShowError(error.what());
  }
}

void TMForm::BExportarClick() {
  Run("exportar", [](FileSystem& fs, const Path& document, const Path& tables) {
    ExportReport report = ExportarDocumento(fs, document, tables);
    return RunOutcome{DescribeExport(report, Detail::kSummary),
                      DescribeExport(report, Detail::kFull), WarningCount(report), Path()};
  });
}

void TMForm::BImportarClick() {
  Run("importar", [](FileSystem& fs, const Path& document, const Path& tables) {
    ImportReport report = ImportarDocumento(fs, document, tables);
    return RunOutcome{DescribeImport(report, Detail::kSummary),
                      DescribeImport(report, Detail::kFull), WarningCount(report),
                      std::move(report.page)};
  });
}

void TMForm::Run(const char* mode, RunFunction run) {
  if (closed_) return;
  std::optional<Path> chosen;
  try {
    chosen = view_.PickFile(OpenDialogXML(launch_.tables, vars_.ArchivoXML));
  } catch (const Error& error) {
    if (!closed_) view_.ShowError(error.what());
    return;
  }
  if (closed_) return;  // the parent window went away while the dialog was open
  if (!chosen) return NoFile(mode, {});
  vars_.ArchivoXML = std::move(*chosen);
  RunOutcome outcome;
  try {
    const Busy hourglass(view_);
    outcome = run(RealFileSystem(), vars_.ArchivoXML, launch_.tables);
  } catch (const MissingFileError&) {
    return NoFile(mode, vars_.ArchivoXML);
  } catch (const Error& error) {
    return Failed(mode, error.what());
  } catch (const std::exception& error) {
    return Failed(mode, InternalErrorMessage(error.what(), ShowPath(launch_.tables)));
  }
  vars_.ResultadoProceso = kResultDone;

  RunMessage message;
  message.text = "Proceso finalizado";
  if (outcome.warnings > 0) {
    message.note = WarningsNote(outcome.warnings);
    message.icon = RunMessage::Icon::kWarning;
  }
  const std::string outcome_words =
      outcome.warnings > 0
          ? message.text + " (" + CountOf(outcome.warnings, "aviso", "avisos") + ")"
          : message.text;
  message.details = std::move(outcome.summary);
  if (const auto unrecorded = Record(mode, vars_.ArchivoXML, outcome_words, outcome.full)) {
    message.details += "AVISO: " + *unrecorded + "\n";
  }
  message.report_dialog = ReportDialog(mode, vars_.ArchivoXML);
  message.page = std::move(outcome.page);
  message.save_report = [full = std::move(outcome.full)](const Path& target) {
    try {
      WriteTextFileForPeople(RealFileSystem(), target, full + "Proceso finalizado\n");
    } catch (const FileError& error) {
      throw Error("No se pudo guardar el informe " + ShowPath(target) + ": " + error.cause() + ".",
                  "Pulse «Guardar informe…» otra vez y elija otra carpeta u otro nombre.");
    }
  };
  Finish(std::move(message));
}

// The run found no file, or was given none.
void TMForm::NoFile(const char* mode, const Path& named) {
  if (Launched()) vars_.ResultadoProceso = kResultFileMissing;
  RunMessage message;
  message.text = MissingFileError().what();
  message.note = Launched()
                     ? "No se eligió ningún documento, o el nombre escrito no existe. Nada ha "
                       "cambiado: vuelva a empezar desde Vestrano y elija un documento que exista."
                     : "No se eligió ningún documento, o el nombre escrito no existe. Nada ha "
                       "cambiado: vuelva a pulsar «Aceptar» y elija un documento que exista.";
  message.icon = RunMessage::Icon::kWarning;
  Record(mode, named, message.text, {});
  Finish(std::move(message));
}

// The run ended by an error: recorded, shown, and the window stays with the
// normal cursor and the code as it was. Launched, the person is told the way
// back to the timetabling program.
void TMForm::Failed(const char* mode, const std::string& message) {
  Record(mode, vars_.ArchivoXML, message, {});
  view_.ShowError(Launched() ? message + "\nPulse «Salir» para volver a Vestrano." : message);
}

std::optional<std::string> TMForm::Record(const char* mode, const Path& document,
                                          const std::string& outcome, const std::string& report) {
  RunLogEntry entry;
  entry.when = RunLogTimeNow();
  entry.program = std::string("TransVestranoBrivo ") + kVersion;
  entry.mode = mode;
  if (!document.empty()) entry.document = ShowPath(document);
  entry.outcome = outcome;
  entry.report = report;
  return AppendRunLog(RealFileSystem(), launch_.tables, entry);
}

// The code is set before the message, so that a window closed while the message
// is up still leaves the run's code.
void TMForm::Finish(RunMessage message) {
  view_.ShowMessage(message);
  if (Launched() && !closed_) view_.Close();
}

std::string WarningsNote(std::size_t warnings) {
  return CountOf(warnings, "aviso", "avisos") + ": pulse «Mostrar detalles»";
}

}  // namespace tvb::app
