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

// The system's dialog with `rules`. The one filter shows as the rules say and
// lists *.<extension>.
std::optional<Path> Win32Dialogs::PickFile(HWND owner, const FileDialogRules& rules) {
  std::wstring name = rules.offered.native();
  name.resize(kFileNameRoom, L'\0');
  const std::wstring folder = rules.folder.native();
  const std::wstring title = WideFromUtf8(rules.title);
  const std::wstring extension = WideFromUtf8(rules.extension);
  std::wstring filter = WideFromUtf8(rules.filter) + L'\0' + L"*." + extension + L'\0';
  const bool save = rules.purpose == FileDialogRules::Purpose::kSave;

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (save) dialog.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) {
    const DWORD failure = CommDlgExtendedError();
    if (failure == 0) return std::nullopt;  // cancelled
    throw Error("No se pudo abrir el diálogo «" + rules.title + "» (error " +
                std::to_string(failure) + ")");
  }
  Path chosen(name.c_str());
  // Not every system's dialog adds the default extension to the name of a file
  // that does not exist (Wine's does not).
  if (chosen.extension().empty()) chosen += L"." + extension;
  return chosen;
}

void Win32Dialogs::ShowMessage(HWND owner, const RunMessage& message, PageOpener& opener) {
  if (ShowRunBox(owner, kBoxCaption, message, opener)) return;
  // Should the box of its own fail, the system's box tells all.
  std::string text = message.text;
  for (const std::string* more : {&message.note, &message.details}) {
    if (!more->empty()) text += "\n\n" + *more;
  }
  ShowBox(owner, text,
          message.icon == RunMessage::Icon::kWarning ? MB_ICONWARNING : MB_ICONINFORMATION);
}

void Win32Dialogs::ShowError(HWND owner, const std::string& text) {
  ShowBox(owner, text, MB_ICONERROR);
}

}  // namespace tvb::app
