// The dialogs of the window as a person sees them: the file dialogs (OpenDialogXML,
// "Guardar informe") and the toolkit's message boxes, all modal to the window.
#pragma once

#include "app/qt_user_dialogs.h"

namespace tvb::app {

class QtDialogs final : public UserDialogs {
 public:
  // Qt's own file dialog with `rules` (app/file_dialog.h), the same on every
  // platform: any name is accepted, that of a missing file too, and one
  // without extension gets the rules' extension; a folder that does not exist
  // opens at its nearest ancestor that does.
  std::optional<Path> PickFile(QWidget& owner, const FileDialogRules& rules) override;
  // The note is the box's informative text; the report its detailed text,
  // behind its button "Mostrar detalles..." (in the toolkit's Spanish).
  // "Guardar informe…" opens the save dialog of message.report_dialog and
  // hands the path to save_report; an error of that is shown in the error box.
  // Either way the box is shown again, until the person presses "Aceptar".
  void ShowMessage(QWidget& owner, const RunMessage& message) override;
  void ShowError(QWidget& owner, const QString& text) override;
};

}  // namespace tvb::app
