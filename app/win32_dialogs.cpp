#include "app/win32_dialogs.h"

#include <commdlg.h>

#include <cwchar>

#include "app/win32_details_box.h"
#include "app/win32_handles.h"
#include "app/win32_text.h"
#include "text/error.h"

namespace tvb::app {
namespace {

// Room for the longest path Windows allows.
constexpr std::size_t kFileNameRoom = 32768;

bool IsKind(HWND window, const wchar_t* kind) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, kind) == 0;
}

BOOL CALLBACK NameButton(HWND child, LPARAM) {
  if (IsKind(child, L"Button")) SetWindowTextW(child, L"Aceptar");
  return TRUE;
}

// Once a message box has set itself up, its one button is given the caption
// "Aceptar", whatever the system's language.
LRESULT CALLBACK NameOkButton(int code, WPARAM wparam, LPARAM lparam) {
  const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && call.message == WM_INITDIALOG && IsKind(call.hwnd, L"#32770")) {
    EnumChildWindows(call.hwnd, NameButton, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void ShowBox(HWND owner, const std::string& text, UINT icon) {
  const ThreadHook hook(WH_CALLWNDPROCRET, NameOkButton);
  MessageBoxW(owner, WideFromUtf8(text).c_str(), kBoxCaption, MB_OK | icon);
}

}  // namespace

Win32Dialogs::Win32Dialogs(Path start_directory) : start_directory_(std::move(start_directory)) {}

std::optional<Path> Win32Dialogs::PickFile(HWND owner) {
  std::wstring name = chosen_;
  name.resize(kFileNameRoom, L'\0');
  const std::wstring start = start_directory_.native();

  OPENFILENAMEW OpenDialogXML{};
  OpenDialogXML.lStructSize = sizeof(OpenDialogXML);
  OpenDialogXML.hwndOwner = owner;
  OpenDialogXML.lpstrFilter = L"*.xml\0*.xml\0";
  OpenDialogXML.nFilterIndex = 1;
  OpenDialogXML.lpstrFile = name.data();
  OpenDialogXML.nMaxFile = static_cast<DWORD>(name.size());
  OpenDialogXML.lpstrInitialDir = start.c_str();
  OpenDialogXML.lpstrTitle = L"Archivo XML";
  OpenDialogXML.lpstrDefExt = L"xml";
  OpenDialogXML.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;

  if (!GetOpenFileNameW(&OpenDialogXML)) {
    const DWORD failure = CommDlgExtendedError();
    if (failure == 0) return std::nullopt;  // cancelled
    throw Error("No se pudo abrir el diálogo «Archivo XML» (error " + std::to_string(failure) +
                ")");
  }
  chosen_ = name.c_str();
  // Not every system's dialog adds the default extension to the name of a file
  // that does not exist (Wine's does not).
  if (Path(chosen_).extension().empty()) chosen_ += L".xml";
  return Path(chosen_);
}

void Win32Dialogs::ShowMessage(HWND owner, const RunMessage& message) {
  if (ShowRunBox(owner, kBoxCaption, message)) return;
  // Should the box of its own fail, the system's box tells all.
  std::string text = message.text;
  for (const std::string* more : {&message.note, &message.details}) {
    if (!more->empty()) text += "\n\n" + *more;
  }
  ShowBox(owner, text,
          message.icon == RunMessage::Icon::kWarning ? MB_ICONWARNING : MB_ICONINFORMATION);
}

std::optional<Path> Win32Dialogs::PickReportFile(HWND owner, const std::string& name,
                                                 const Path& folder) {
  std::wstring file = WideFromUtf8(name);
  file.resize(kFileNameRoom, L'\0');
  const std::wstring start = folder.native();

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"Texto (*.txt)\0*.txt\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  dialog.lpstrTitle = L"Guardar informe";
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT |
                 OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

  if (!GetSaveFileNameW(&dialog)) {
    const DWORD failure = CommDlgExtendedError();
    if (failure == 0) return std::nullopt;  // cancelled
    throw Error("No se pudo abrir el diálogo «Guardar informe» (error " + std::to_string(failure) +
                ")");
  }
  Path chosen(file.c_str());
  if (chosen.extension().empty()) chosen += L".txt";  // as for OpenDialogXML
  return chosen;
}

void Win32Dialogs::ShowError(HWND owner, const std::string& text) {
  ShowBox(owner, text, MB_ICONERROR);
}

}  // namespace tvb::app
