// Program entry of TransVestranoBrivo on Windows: the window drawn with Win32,
// the main window MForm and the message loop, which ends when the window closes.
// wWinMain, so that the command line arrives whole, in UTF-16.

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/win32_text.h"
#include "app/win32_window.h"
#include "tables/table_directory.h"

namespace {

// The arguments after the program's own name, in UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.push_back(tvb::Utf8FromWide(__wargv[i]));
  return arguments;
}

// The directory of the running program file.
tvb::Path ProgramDirectory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) {
      name.resize(length);
      return tvb::Path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  try {
    const tvb::Path tables = tvb::DefaultTableDirectory();
    tvb::app::Win32MainWindow window(instance);
    tvb::app::TMForm MForm({Arguments(), tables, ProgramDirectory()}, window);
    window.Show(show_command);
    return window.RunMessageLoop();
  } catch (const std::exception& error) {
    tvb::app::Win32Dialogs::ShowError(nullptr, error.what());
    return 1;
  }
}
