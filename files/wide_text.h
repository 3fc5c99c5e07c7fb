// Text between the tool and the wide-character Win32 calls: UTF-8 inside, UTF-16
// at every call. Windows only: the Windows platform file makes these, for itself
// and for the native window.
#pragma once

#include <string>
#include <string_view>

namespace tvb {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tvb
