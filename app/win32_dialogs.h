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

#include "app/run_message.h"
#include "files/file_system.h"

namespace tvb::app {

// The caption of the message boxes: the program's name.
inline constexpr wchar_t kBoxCaption[] = L"TransVestranoBrivo";

class Win32Dialogs {
 public:
  // `start_directory` is where the file dialog first opens: <table directory>/brivo.
  explicit Win32Dialogs(Path start_directory);

  // Title "Archivo XML", the one filter "*.xml", default extension "xml" (added
  // to a typed name that has none). Any name is accepted, that of a missing file
  // too. The name chosen last is offered again, in its folder, in the next run.
  // Nothing when the person cancels; throws Error when the dialog cannot open.
  std::optional<Path> PickFile(HWND owner);

  // The box that ends a run (app/win32_details_box.h).
  static void ShowMessage(HWND owner, const RunMessage& message);
  // The save dialog of "Guardar informe…": title "Guardar informe", the one
  // filter "Texto (*.txt)", default extension "txt", opening at `folder` with
  // `name` offered, asking before it replaces a file. Nothing when the person
  // cancels; throws Error when the dialog cannot open.
  static std::optional<Path> PickReportFile(HWND owner, const std::string& name,
                                            const Path& folder);
  // The standard error box: the error icon and the one button "Aceptar".
  static void ShowError(HWND owner, const std::string& text);

 private:
  Path start_directory_;
  std::wstring chosen_;
};

}  // namespace tvb::app
