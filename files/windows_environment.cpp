// The environment on Windows: the wide-character environment, so that a value
// such as a folder name keeps every character.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "files/environment.h"
#include "files/wide_text.h"

namespace tvb {

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const std::wstring wide_name = WideFromUtf8(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) return Utf8FromWide(std::wstring_view(value.data(), length));
    value.resize(length);  // the size asked for, terminator included
  }
}

}  // namespace tvb
