#include "app/win32_page_opener.h"

#include <windows.h>
// windows.h first.
#include <objbase.h>
#include <shellapi.h>

namespace tvb::app {
namespace {

// COM for the calling thread while it lives, as the shell's handlers may need
// it; a thread that has it already keeps it as it was.
class ComForShell {
 public:
  ComForShell()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ComForShell(const ComForShell&) = delete;
  ComForShell& operator=(const ComForShell&) = delete;
  ~ComForShell() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

// What the shell's answer (32 or less: a failure) means to the person.
std::string ShellCause(INT_PTR answer) {
  switch (answer) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return "no hay ningún programa asociado a las páginas web (.html)";
    case SE_ERR_FNF:
    case SE_ERR_PNF:
      return "Windows no encuentra el archivo";
    case SE_ERR_ACCESSDENIED:
    case SE_ERR_SHARE:
      return "Windows no permite abrirlo";
    case 0:
    case SE_ERR_OOM:
      return "no queda memoria";
    default:
      return "el sistema no pudo abrirlo (error " + std::to_string(answer) + ")";
  }
}

}  // namespace

std::optional<std::string> ShellPageOpener::Open(const Path& page) {
  const ComForShell com;
  const std::wstring folder = page.parent_path().native();
  const auto answer = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", page.c_str(), nullptr,
                    folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
  if (answer > 32) return std::nullopt;
  return ShellCause(answer);
}

}  // namespace tvb::app
