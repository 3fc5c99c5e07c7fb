#include "app/MainForm.h"

#include "app/ini_file.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "text/ansi.h"
#include "text/str_to_int.h"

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
  Run([](FileSystem& fs, const Path& document, const Path& tables) {
    const ExportReport report = ExportarDocumento(fs, document, tables);
    return RunOutcome{report.document, DescribeExport(report, Detail::kSummary)};
  });
}

void TMForm::BImportarClick() {
  Run([](FileSystem& fs, const Path& document, const Path& tables) {
    const ImportReport report = ImportarDocumento(fs, document, tables);
    return RunOutcome{report.document, DescribeImport(report, Detail::kSummary)};
  });
}

void TMForm::Run(RunFunction run) {
  if (closed_) return;
  std::optional<Path> chosen;
  try {
    chosen = view_.PickFile();
  } catch (const Error& error) {
    if (!closed_) view_.ShowError(error.what());
    return;
  }
  if (closed_) return;  // the parent window went away while the dialog was open
  if (!chosen) return NoFile();
  vars_.ArchivoXML = std::move(*chosen);
  std::string report;
  try {
    const Busy hourglass(view_);
    RunOutcome outcome = run(RealFileSystem(), vars_.ArchivoXML, launch_.tables);
    vars_.DocXML = std::move(outcome.document);
    report = std::move(outcome.report);
  } catch (const MissingFileError&) {
    return NoFile();
  } catch (const std::exception& error) {
    vars_.DocXML.reset();
    view_.ShowError(error.what());
    return;
  }
  vars_.ResultadoProceso = kResultDone;
  Finish("Proceso finalizado", report);
}

// The run found no file, or was given none.
void TMForm::NoFile() {
  if (Launched()) vars_.ResultadoProceso = kResultFileMissing;
  Finish(MissingFileError().what(), {});
}

// The code is set before the message, so that a window closed while the message
// is up still leaves the run's code.
void TMForm::Finish(const std::string& message, const std::string& details) {
  view_.ShowMessage(message, details);
  if (Launched() && !closed_) view_.Close();
}

}  // namespace tvb::app
