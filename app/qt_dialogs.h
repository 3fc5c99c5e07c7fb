// The dialogs of the window as a person sees them: the file dialogs (OpenDialogXML,
// "Guardar informe") and the toolkit's message boxes, all modal to the window.
#pragma once

#include "app/page_opener.h"
#include "app/qt_user_dialogs.h"

namespace tvb::app {

class QtDialogs final : public UserDialogs {
 public:
  // "Ver horarios" opens the page with `opener`, which must outlive the dialogs.
  explicit QtDialogs(PageOpener& opener) : opener_(opener) {}

  // Qt's own file dialog with `rules` (app/file_dialog.h), the same on every
  // platform: any name is accepted, that of a missing file too, and one
  // without extension gets the rules' extension; a folder that does not exist
  // opens at its nearest ancestor that does.
  std::optional<Path> PickFile(QWidget& owner, const FileDialogRules& rules) override;
  // The note is the box's informative text; the report its detailed text,
  // behind its button "Mostrar detalles..." (in the toolkit's Spanish).
  // "Guardar informe…" opens the save dialog of message.report_dialog and
  // hands the path to save_report; an error of that is shown in the error box.
  // "Ver horarios", where the run wrote a page, opens it with the opener; a
  // failure of that is shown in the error box. Either way the box is shown
  // again, until the person presses "Aceptar".
  void ShowMessage(QWidget& owner, const RunMessage& message) override;
  void ShowError(QWidget& owner, const QString& text) override;

 private:
  void SaveReport(QWidget& owner, const RunMessage& message);
  void OpenPage(QWidget& owner, const RunMessage& message);

  PageOpener& opener_;
};

}  // namespace tvb::app
