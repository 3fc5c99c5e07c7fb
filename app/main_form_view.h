// What the window's logic (TMForm, app/MainForm.h) asks of the toolkit that
// shows the window, and what the toolkit reports back. One view per toolkit: Qt
// on Linux (app/qt_main_window.h), Win32 on Windows (app/win32_window.h); tests
// put a fake in their place. A view draws the window, and reports to the form it
// is connected to:
//   - its first showing, from the event loop once the window is up: FormShow();
//   - a click on BExportar or BImportar: BExportarClick(), BImportarClick();
//   - every closing of the window, whatever closed it (BClose, the close box,
//     Close(), the destruction of the window it is embedded in): FormClose().
// Text is UTF-8 both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/file_dialog.h"
#include "app/run_message.h"
#include "files/file_system.h"
#include "text/error.h"

namespace tvb::app {

class TMForm;

class MainFormView {
 public:
  virtual ~MainFormView() = default;

  // From now on the view reports to `form`; nullptr: to no one any more.
  virtual void Connect(TMForm* form) = 0;

  // Makes the window a borderless child of the window `parent` of another
  // program, placed in the middle of it, so that it closes when that window is
  // destroyed. Throws Error, with the window left as it was, when `parent` names
  // no window or the platform cannot embed.
  virtual void Embed(std::uintptr_t parent) = 0;

  // The file-open dialog OpenDialogXML, shown with `rules`: the chosen file's
  // full path, or nothing when the person cancels. A typed name of a file that
  // does not exist is accepted; a name without extension gets the rules'
  // extension. Throws Error when the dialog cannot open; the run then ends as by
  // any other error.
  virtual std::optional<Path> PickFile(const FileDialogRules& rules) = 0;

  // The modal box that ends a run (app/run_message.h): its icon, the system's
  // own text with the tool's note on a line of its own, the one button
  // "Aceptar"; the report behind "Mostrar detalles", "Guardar informe…"
  // (a save dialog, then message.save_report) where there is a report to keep,
  // and "Ver horarios" (ShowTimetables of app/page_opener.h with the
  // platform's opener) where the run wrote a timetables page.
  virtual void ShowMessage(const RunMessage& message) = 0;

  // The standard error box: an error icon, the one button "Aceptar".
  virtual void ShowError(const std::string& text) = 0;

  // The hourglass over the window, or the normal cursor again.
  virtual void SetBusy(bool busy) = 0;

  // Closes the window; the view then reports FormClose().
  virtual void Close() = 0;
};

// The error of a parent handle that names no window, in every view's words.
Error NoSuchWindowError(std::uintptr_t parent);

}  // namespace tvb::app
