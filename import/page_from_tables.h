// The timetables page of an import: the slots it placed, named as the tables name
// them, on the grid of DIASHORAST, with the checks' findings at the top.
#pragma once

#include <string>

#include "files/file_system.h"
#include "import/placed_slots.h"
#include "import/result_changes.h"
#include "import/slot_lookups.h"
#include "import/timetable_checks.h"
#include "import/timetable_page.h"

namespace tvb {

// The page's data. Reads names and the grid where the tables have them and
// passes over what it cannot read: the page never fails an import. The slots
// added or moved since the earlier import are marked, and what changed is told
// with the teachers it concerns.
TimetablePageData PageDataFor(const PlacedTimetable& placed, const ImportTables& tables,
                              const TimetableChecks& checks, const ResultChanges& changes,
                              std::string title);

// Where the page of a result document goes: its name with .html for its
// extension, ResultadoToviracolegio.html beside ResultadoToviracolegio.xml, and
// never the result document's own name.
Path PagePathFor(const Path& result);

}  // namespace tvb
