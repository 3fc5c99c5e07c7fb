// The box that tells how a run ended, as the window's logic hands it to a view:
// the system's own words ("Proceso finalizado", "No existe archivo") kept exactly,
// and below them, on a line of their own, the tool's words for the person: how
// many warnings to read, or what to do next. A run that completed with warnings
// shows the warning icon; a clean one the information icon. An import that
// wrote its timetables page offers it under "Ver horarios" (app/page_opener.h).
#pragma once

#include <functional>
#include <string>

#include "app/file_dialog.h"
#include "files/file_system.h"

namespace tvb::app {

struct RunMessage {
  enum class Icon { kInformation, kWarning };

  std::string text;  // the system's own text, exactly
  std::string note;  // a second line, or empty
  Icon icon = Icon::kInformation;
  std::string details;  // the report as the box shows it ("\n" lines), or empty
  // The save dialog of "Guardar informe…".
  FileDialogRules report_dialog;
  // Saves the run's whole report at the path the person chose; throws Error,
  // whose message the view shows in the error box. Empty: nothing to save.
  std::function<void(const Path&)> save_report;
  // The timetables page the run wrote beside its result, offered under
  // "Ver horarios". Empty: no such button (exports, runs without a file).
  Path page;
};

// "1 aviso: pulse «Mostrar detalles»", "3 avisos: pulse «Mostrar detalles»".
std::string WarningsNote(std::size_t warnings);

}  // namespace tvb::app
