// The undo run: puts back the set of tables that the last export (or the last
// undo) replaced, kept in the table directory's kept folder
// (tables/kept_set.h). It is all or nothing like the export, and keeps the set
// it replaces in turn, so that undoing again returns to where it was.
#pragma once

#include <string>
#include <vector>

#include "files/file_system.h"

namespace tvb {

struct UndoReport {
  std::vector<std::string> put_back;  // file names put back, as kept: "ASIGT.DBF"
};

// Puts the kept set back in the table directory `tables`. Throws Error, with
// the directory as it was, when nothing is kept or on any failure.
UndoReport DeshacerExportacion(FileSystem& fs, const Path& tables);

// The report as text for the user.
std::string DescribeUndo(const UndoReport& report, const Path& tables);

}  // namespace tvb
