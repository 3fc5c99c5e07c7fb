// The export run: the source document chosen by the user becomes the seven
// timetable tables. The run is all or nothing: the tables are built as temporary
// files in the table directory and put in place only when every step has
// succeeded; on any error the directory is exactly as before the run, and a run
// killed half way is undone by the next one (tables/table_set_writer.h).
//
// Every run gives a report: the rows of each table, the codes that had to be
// shortened because the value's own was taken, and what was passed over and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export/code_list.h"
#include "files/file_system.h"
#include "text/findings.h"

namespace tvb {

struct TableReport {
  std::string_view table;  // "ASIGNOMT"
  std::size_t rows;
};

struct ExportReport {
  std::vector<TableReport> tables;       // the seven tables, in the order they were written
  std::vector<ShortenedCode> shortened;  // codes made because the value's own was taken
  Findings passed_over;                  // records and values passed over, by cause
  Path table_directory;                  // where the tables were, or would be, written
  bool written = false;                  // false after a dry run
};

// Exports the document at `document` into the table directory `tables`.
// Throws MissingFileError when no file exists at `document`, and Error for every
// other failure, with the directory left as it was.
ExportReport ExportarDocumento(FileSystem& fs, const Path& document, const Path& tables);

// The export as a dry run: loads the document and runs the seven steps in
// memory, with the same errors as ExportarDocumento up to the writing of the
// tables, and gives the same report. Writes nothing and holds no table.
ExportReport ComprobarDocumento(FileSystem& fs, const Path& document, const Path& tables);

// The report as text for the user, under a heading that says where the tables
// were written ("Tablas escritas en «…»:"), or would be by a dry run. The
// summary shows the first codes of each list; the full text every one.
std::string DescribeExport(const ExportReport& report, Detail detail);

// The warnings of a run, as the window counts them: every code changed and every
// record or value passed over.
std::size_t WarningCount(const ExportReport& report);

}  // namespace tvb
