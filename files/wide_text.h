// Text between the tool and the wide-character calls of the system: UTF-8
// inside, UTF-16 at every wide-character Win32 call. The one conversion of the
// project, on every platform: wchar_t holds UTF-16 code units where it has 16
// bits (Windows) and whole code points where it has 32 (Linux, where it is
// tested too).
//
// Nothing is refused: a malformed UTF-8 sequence (text/utf8.h) and an unpaired
// surrogate become U+FFFD, as the system's own conversion makes them.
#pragma once

#include <string>
#include <string_view>

namespace tvb {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tvb
