/*
 * Adds the platform's line ends and a byte-order mark, then writes the file atomically.
 */
#include "files/text_file.h"

namespace tvb {

std::string WithPlatformLineEnds(std::string_view text) {
#ifdef _WIN32
  std::string out;
  // Reserves room for one added CR per 32 bytes; denser line ends only regrow.
  out.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return std::string(text);
#endif
}

void WriteTextFileForPeople(FileSystem& fs, const Path& target, std::string_view text) {
  WriteFileAtomically(fs, target, std::string(kUtf8Mark) + WithPlatformLineEnds(text));
}

}  // namespace tvb
