// The dialogs of the Win32 view: the standard file-open dialog OpenDialogXML
// and the standard save dialog of "Guardar informe…" (GetOpenFileNameW and
// GetSaveFileNameW, so that other programs and people meet the dialogs they
// know), the box that ends a run (app/win32_details_box.h) and the error box,
// whose one button reads "Aceptar" whatever the system's language. All are
// modal to their owner window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/file_dialog.h"
#include "app/page_opener.h"
#include "app/run_message.h"
#include "files/file_system.h"

namespace tvb::app {

// The caption of the message boxes: the program's name.
inline constexpr wchar_t kBoxCaption[] = L"TransVestranoBrivo";

class Win32Dialogs {
 public:
  // The system's file dialog (GetOpenFileNameW, or GetSaveFileNameW for a save
  // dialog, which asks before it replaces a file) with `rules`
  // (app/file_dialog.h). Any name is accepted, that of a missing file too; one
  // without extension gets the rules' extension. Nothing when the person
  // cancels; throws Error when the dialog cannot open.
  static std::optional<Path> PickFile(HWND owner, const FileDialogRules& rules);
  // The box that ends a run (app/win32_details_box.h); "Ver horarios" opens
  // the run's page with `opener`.
  static void ShowMessage(HWND owner, const RunMessage& message, PageOpener& opener);
  // The standard error box: the error icon and the one button "Aceptar".
  static void ShowError(HWND owner, const std::string& text);
};

}  // namespace tvb::app
