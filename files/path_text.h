// File names between the core's text and the system. Inside the tool a path's
// text is UTF-8; std::filesystem::path holds bytes on POSIX and UTF-16 on
// Windows. Converting only through u8string keeps every character on both (the
// narrow conversions of path use the Windows code page and lose characters).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tvb {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// The last component of `path` (its file name) as UTF-8.
inline std::string FileNameUtf8(const std::filesystem::path& path) {
  return PathToUtf8(path.filename());
}

// The entry named `name` (UTF-8) of directory `dir`.
inline std::filesystem::path PathIn(const std::filesystem::path& dir, std::string_view name) {
  return dir / PathFromUtf8(name);
}

}  // namespace tvb
