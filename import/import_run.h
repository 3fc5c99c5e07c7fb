// The import run: the solved timetable and the tables of the last export become
// the result document, saved beside the chosen document as "ResultadoTovira"
// followed by its file name. A run that fails writes nothing and leaves an earlier
// result file intact; every table it opened is closed on every path.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "import/placed_slots.h"
#include "import/result_changes.h"
#include "import/timetable_checks.h"
#include "text/findings.h"

namespace tvb {

// The slots written for one teacher of PROFT.
struct TeacherSlots {
  std::string teacher;  // ABREV (UTF-8)
  std::size_t slots;
};

struct ImportReport {
  std::size_t teachers = 0;               // teacher lists written
  std::size_t slots = 0;                  // slot lists written, all teachers together
  std::vector<TeacherSlots> per_teacher;  // in the order of PROFT
  Findings left_out;                      // rows of SOLUC that reached no slot, by cause
  Findings unmatched;      // slots written with a value that SOLUC names but that found nothing
  Path result;             // the result file
  Path page;               // the timetables page beside it, where it was written
  bool written = true;     // false for a dry run, which writes nothing
  PlacedTimetable placed;  // the slots written, for the checks and what shows them
  TimetableChecks checks;  // what the checks of the timetable found
  ResultChanges changes;   // against the result of the earlier import it replaces
};

// The result file for a chosen document: D:\datos\horario.xml gives
// D:\datos\ResultadoTovirahorario.xml.
Path ResultPathFor(const Path& document);

// Imports the solved timetable of the table directory `tables` into the result
// document of `document`. The table directory is first repaired as every run
// does (RepairTableDirectory), so that the tables of an export killed half way
// are never read. Throws MissingFileError when no file exists at `document`, and
// Error for every other failure.
ImportReport ImportarDocumento(FileSystem& fs, const Path& document, const Path& tables);

// The import as a dry run: the same reading, checks and errors, with the result
// document made to nowhere. It writes nothing, repairs nothing, and refuses
// tables that an export killed half way left mixed.
ImportReport ComprobarImportacion(FileSystem& fs, const Path& document, const Path& tables);

// The report as text for the user: the result file, the slots in all and per
// teacher (the first few in the summary, every one in full), what did not
// reach the result or found nothing, what the checks of the timetable found,
// and what changed since the earlier import.
std::string DescribeImport(const ImportReport& report, Detail detail);

// The warnings of a run, as the window counts them: every row of SOLUC that
// reached no slot, every slot written with a value that found nothing,
// everything the checks of the timetable found, and an earlier result that
// could not be read.
std::size_t WarningCount(const ImportReport& report);

}  // namespace tvb
