// Things that are not regular files, put under a file's name the way a user or
// another program might leave them in a table directory: a folder, a named pipe
// with no writer (reading it would wait for ever), a symbolic link to an endless
// device. Pipes and links to devices are POSIX's alone.
#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tvb::testing {

struct OddFile {
  const char* what;
  // Makes the odd thing at the path given.
  std::function<void(const std::filesystem::path&)> make;
  // How the file layer names what it found ("no es un archivo normal").
  std::string cause;
};

#ifndef _WIN32
inline void MakeFifo(const std::filesystem::path& path) {
  if (::mkfifo(path.c_str(), 0644) != 0) {
    throw std::filesystem::filesystem_error("mkfifo", path,
                                            std::error_code(errno, std::generic_category()));
  }
}
#endif

// The odd things this platform can make.
inline std::vector<OddFile> OddFiles() {
  std::vector<OddFile> odd = {
      {"a folder", [](const auto& path) { std::filesystem::create_directory(path); },
       "es una carpeta, no un archivo"},
  };
#ifndef _WIN32
  odd.push_back({"a named pipe with no writer", MakeFifo, "no es un archivo normal"});
  odd.push_back({"a symbolic link to an endless device",
                 [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
                 "no es un archivo normal"});
#endif
  return odd;
}

}  // namespace tvb::testing
