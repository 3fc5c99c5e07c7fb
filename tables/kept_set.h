// The set of tables that the last replacement took away, kept whole so that it
// can be put back. It lives in a folder of the tool's own inside the table
// directory (TRANSVB.ANTERIOR), which the timetabling program does not read:
// each kept file under a fresh name of its own, and a list (CONJUNTO) of the
// names they had in the table directory. The list is put in place last and taken
// away first, under the same journal as the tables, so the kept set is there
// whole or not at all: a folder without the list keeps nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace tvb {

inline constexpr std::string_view kKeptFolder = "TRANSVB.ANTERIOR";
inline constexpr std::string_view kKeptList = "CONJUNTO";

struct KeptFile {
  std::string name;  // in the table directory: "ASIGT.DBF", "asigt.mdx"
  std::string kept;  // in the kept folder
  bool operator==(const KeptFile&) const = default;
};

// "TRANSVB.ANTERIOR/NAME": how the journal names a file of the kept folder.
std::string InKeptFolder(std::string_view name);

// The list's bytes, and the files read back from them; a list that is not whole
// or names anything but the tables' own files reads as nullopt.
std::string FormatKeptList(const std::vector<KeptFile>& files);
std::optional<std::vector<KeptFile>> ParseKeptList(std::string_view text);

// Whether `name` is one of this tool's temporaries (NAME.<tag>.tvbtmp) of a file
// NAME for which `of` holds: of a table file (tables::IsExportTableFile), of the list.
bool IsTemporaryOf(std::string_view name, bool (*of)(std::string_view));
bool IsKeptListName(std::string_view name);

// The kept set of `dir`; nullopt when nothing is kept. Throws Error naming the
// list when it is there but cannot be read or is not the tool's.
std::optional<std::vector<KeptFile>> ReadKeptSet(FileSystem& fs, const Path& dir);

// Removes from the kept folder every temporary of this tool that the list does
// not name (left by a run killed after it replaced the tables), except files
// some live process holds. Ignores what it cannot remove, and removes nothing
// when the list is not the tool's. Throws FileError when the folder or the list
// cannot be read.
void TidyKeptFolder(FileSystem& fs, const Path& dir);

}  // namespace tvb
