// The Qt view's seam for what a run asks of the person at the window: a
// document to work on, and the reading of a message or an error. Tests of the Qt
// view answer in the person's place.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "app/file_dialog.h"
#include "app/run_message.h"
#include "files/file_system.h"

namespace tvb::app {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A file dialog shown with `rules`: the chosen file's full path, or nothing
  // when the person cancels. A typed name of a file that does not exist is
  // accepted. `owner` is the window the dialog belongs to.
  virtual std::optional<Path> PickFile(QWidget& owner, const FileDialogRules& rules) = 0;

  // The modal box that ends a run (app/run_message.h): its icon, the system's
  // text with the note below it, the one answering button "Aceptar", the
  // report offered under the text, hidden until asked for,
  // "Guardar informe…" where it can be kept, and "Ver horarios" where the run
  // wrote a timetables page.
  virtual void ShowMessage(QWidget& owner, const RunMessage& message) = 0;

  // The standard error box: an error that ended a run, with its own message.
  virtual void ShowError(QWidget& owner, const QString& text) = 0;
};

}  // namespace tvb::app
