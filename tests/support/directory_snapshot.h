// Every file of a directory with its bytes, to show that a failed run changed
// nothing; and (tests/support/other_process.h) a second process that holds a
// file, as another program would.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/path_text.h"
#include "tables/kept_set.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace tvb::testing {

// File names (UTF-8) and their bytes; a file in a folder of the directory is
// named "FOLDER/NAME". A folder without files shows as one entry, marked as no
// regular file, but for the tool's own kept folder.
using Snapshot = std::map<std::string, std::string>;

// What a snapshot holds for an entry that is no regular file (a folder, a pipe, a
// link to a device): never read, as reading it could wait or never end.
inline constexpr std::string_view kNoRegularFile = "(no regular file)";

inline Snapshot TakeSnapshot(const std::filesystem::path& dir) {
  Snapshot files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = FileNameUtf8(entry.path());
    if (entry.is_directory()) {
      const Snapshot inside = TakeSnapshot(entry.path());
      for (const auto& [inner, bytes] : inside) files[name + "/" + inner] = bytes;
      // The kept folder, emptied, is nothing a test compares; any other folder
      // among the tables is an odd file in view.
      if (inside.empty() && name != kKeptFolder) files[name] = std::string(kNoRegularFile);
      continue;
    }
    files[name] = entry.is_regular_file() ? ReadFile(entry.path()) : std::string(kNoRegularFile);
  }
  return files;
}

// The files of the directory itself: without those of its folders (the kept
// folder of the table directory, which the timetabling program does not read).
inline Snapshot InView(const Snapshot& files) {
  Snapshot in_view;
  for (const auto& [name, bytes] : files) {
    if (name.find('/') == std::string::npos) in_view.emplace(name, bytes);
  }
  return in_view;
}

// Files in `dir` whose name ends in the temporary-file suffix.
inline int CountTemporaries(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (FileNameUtf8(entry.path()).ends_with(kTemporarySuffix)) ++n;
  }
  return n;
}

}  // namespace tvb::testing
