// Text files that people open: a saved report, the record of runs. UTF-8 with a
// byte-order mark, so that Notepad of any age reads the accents right, and on
// Windows lines ended by CR LF; elsewhere by LF. The text handed in is UTF-8
// with "\n" line ends.
#pragma once

#include <string>
#include <string_view>

#include "files/file_system.h"

namespace tvb {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// `text` with the platform's line ends ("\n" becomes "\r\n" on Windows).
std::string WithPlatformLineEnds(std::string_view text);

// Writes `text` (without mark) to `target` as a text file for people, through a
// temporary file and a rename: a failure leaves no partial file and an earlier
// file intact. Throws FileError.
void WriteTextFileForPeople(FileSystem& fs, const Path& target, std::string_view text);

}  // namespace tvb
