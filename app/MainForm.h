// The tool's one window, TMForm, as logic apart from any toolkit: the export
// (Brivo document to timetable tables) and the import (timetable tables to
// result document), the launch protocol and the result code. A view
// (app/main_form_view.h) draws the window and reports clicks, the first showing
// and the closing; this class decides what they do.
//
// Launch protocol. Started with exactly two arguments, the mode ("exportar" or
// "importar", in any letter case, nothing trimmed) and the handle of one of the
// timetabling program's windows in hexadecimal digits, the window makes itself a
// borderless child of that window (launched mode), starts the named run as it is
// first shown, closes when the run completes or finds no file, and on closing
// leaves the result code under "Transformado" in the section "Transformadores"
// of "Vestrano.ini" beside the program file. Started in any other way it is an
// ordinary window whose runs start from its buttons, and closing writes nothing.
// A handle that is not a number or names no window is shown in the error box;
// the window is then an ordinary one, but the named run still starts once. The
// handle is read as the toolkit reads it: "$" and the argument through the
// toolkit integer conversion, whose 32-bit pattern is the handle.
//
// A run: the file dialog, opening at <table directory>/brivo with the document
// chosen last (ArchivoXML) offered again; "No existe archivo" when no file is there or the
// dialog was cancelled (in launched mode the result code -1 and the window
// closes; a cancelled dialog never runs the file of an earlier run); the
// hourglass while the core works; then "Proceso finalizado" and the code 1 (in
// launched mode the window closes), or the error in the error box with the
// normal cursor back, the window open and the code as it was. The box
// "Proceso finalizado" offers the run's report as its details: the rows of each
// table and what was passed over (export), or the result file and the slots per
// teacher (import), as the command line prints them; with warnings in it, the
// box shows the warning icon and their count, and "Guardar informe…" keeps the
// whole report; after an import, "Ver horarios" opens the timetables page it
// wrote beside the result. An error the tool did not foresee is told in Spanish as an
// internal error, with its technical words after it. Every run, whatever its
// end, leaves its entry in the record of runs (tables/run_log.h).
//
// The module-wide variables ArchivoXML, ModoLlamada and ResultadoProceso are
// members of the window (MainFormVariables), not file-scope variables: the
// program has one window, and tests create many. DocXML has no counterpart: the
// loaded document lives only during the run that loaded it. The window holds no
// table components and no code lists; each run opens and closes its own tables,
// and the code lists live inside one export run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form_view.h"
#include "files/file_system.h"

namespace tvb::app {

// ModoLlamada in launched mode: the number of arguments.
inline constexpr std::int32_t kLaunchedMode = 2;

// Values of ResultadoProceso.
inline constexpr std::int32_t kResultNone = 0;  // nothing completed yet
inline constexpr std::int32_t kResultDone = 1;
inline constexpr std::int32_t kResultFileMissing = -1;  // launched mode only

// What the window is started with.
struct Launch {
  std::vector<std::string> arguments;  // the command line without the program, UTF-8
  Path tables;                         // the table directory
  Path program_dir;                    // the directory of the program file
};

struct MainFormVariables {
  Path ArchivoXML;               // the document chosen last, in a run of either direction
  std::int32_t ModoLlamada = 0;  // kLaunchedMode, or 0 standalone
  std::int32_t ResultadoProceso = kResultNone;
};

class TMForm {
 public:
  // Connects to `view` and runs FormCreate: settles the mode, and embeds the
  // window in launched mode. `view` must outlive the form.
  TMForm(Launch launch, MainFormView& view);
  TMForm(const TMForm&) = delete;
  TMForm& operator=(const TMForm&) = delete;
  ~TMForm();

  const MainFormVariables& variables() const { return vars_; }
  bool closed() const { return closed_; }

  // The window is first shown: in launched mode, the run the mode names. Runs
  // once; later showings do nothing.
  void FormShow();
  // The window closes: in launched mode, the result code is written. Runs once.
  void FormClose();
  // The export and import runs, as a click on their buttons starts them.
  void BExportarClick();
  void BImportarClick();

 private:
  // What a completed run leaves: its report for the person, as the box shows it
  // and whole, with the count of warnings in it, and the timetables page it
  // wrote, if any.
  struct RunOutcome {
    std::string summary;
    std::string full;
    std::size_t warnings = 0;
    Path page;
  };
  using RunFunction = RunOutcome (*)(FileSystem&, const Path&, const Path&);

  void FormCreate();
  void Run(const char* mode, RunFunction run);
  void NoFile(const char* mode, const Path& named);
  void Failed(const char* mode, const std::string& message);
  void Finish(RunMessage message);
  std::optional<std::string> Record(const char* mode, const Path& document,
                                    const std::string& outcome, const std::string& report);
  bool Launched() const { return vars_.ModoLlamada == kLaunchedMode; }

  Launch launch_;
  MainFormView& view_;
  MainFormVariables vars_;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace tvb::app
