// The dialogs of the window as a person sees them: the file-open dialog
// OpenDialogXML and the toolkit's message boxes, all modal to the window.
#pragma once

#include "app/qt_user_dialogs.h"

namespace tvb::app {

class QtDialogs final : public UserDialogs {
 public:
  // `start_directory` is where the file dialog opens: <table directory>/brivo.
  explicit QtDialogs(Path start_directory);

  // Title "Archivo XML", the one filter "*.xml", default extension "xml" (added
  // to a typed name that has none). Any name is accepted, that of a missing file
  // too. The name chosen last is offered again in the next run.
  std::optional<Path> PickFile(QWidget& owner) override;
  // The note is the box's informative text; the report its detailed text,
  // behind its button "Mostrar detalles..." (in the toolkit's Spanish).
  // "Guardar informe…" opens the save dialog (title "Guardar informe", filter
  // "Texto (*.txt)", default extension "txt", the suggested name in the report's
  // folder, asking before it replaces a file) and hands the path to
  // save_report; an error of that is shown in the error box. Either way the box
  // is shown again, until the person presses "Aceptar".
  void ShowMessage(QWidget& owner, const RunMessage& message) override;
  void ShowError(QWidget& owner, const QString& text) override;

 private:
  Path start_directory_;
  QString chosen_;
};

}  // namespace tvb::app
