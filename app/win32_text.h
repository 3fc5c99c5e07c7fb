// Text of Win32 windows, UTF-16, and its conversions from and to the tool's UTF-8.
#pragma once

#include <windows.h>

#include <string>

#include "files/wide_text.h"

namespace tvb::app {

// The text of a window or control.
inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), text.size())));
  return text;
}

}  // namespace tvb::app
