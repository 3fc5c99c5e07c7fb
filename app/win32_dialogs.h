// The dialogs of the Win32 view: the standard file-open dialog OpenDialogXML
// (GetOpenFileNameW, so that other programs and people meet the dialog they
// know) and message boxes whose one button reads "Aceptar" whatever the
// system's language. All are modal to their owner window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

  // A box without icon with the one button "Aceptar"; non-empty `details` are
  // offered behind a button "Mostrar detalles" (app/win32_details_box.h).
  static void ShowMessage(HWND owner, const std::string& text, const std::string& details = {});
  // The standard error box: the error icon and the one button "Aceptar".
  static void ShowError(HWND owner, const std::string& text);

 private:
  Path start_directory_;
  std::wstring chosen_;
};

}  // namespace tvb::app
