// The checks of a solved timetable that every import makes on the slots it
// placed (import/placed_slots.h). They warn and never stop the import nor change
// the result document: two classes of one teacher at once, two classes in one
// room at once, a group with two subjects at once (a split group, most often),
// slots outside the day and period grid, the hours placed of each subject and
// group against the hours planned for them, and teachers without any slot.
//
// Each check costs time in proportion to the slots and the rows read, through
// hash maps keyed by codes, never by comparing slots pairwise.
#pragma once

#include <cstddef>
#include <string>

#include "import/placed_slots.h"
#include "tables/table.h"
#include "text/findings.h"

namespace tvb {

struct TimetableChecks {
  Findings slots;        // numbered by their rows of SOLUC
  Findings assignments;  // numbered by their rows of ASIGT
  Findings teachers;     // numbered by their rows of PROFT
};

// Checks `placed` against the grid DIASHORAST (DIHO, DIA) and the assignments
// ASIGT (CASIG, CGRUP, HORAS), both still open. Reads only what the import's
// lookups read once a slot was placed, and what cannot fail; a HORAS that is no
// number is reported, not raised.
TimetableChecks CheckTimetable(const PlacedTimetable& placed, const Table& diashorast,
                               const Table& asigt);

// The findings as lines for the user, with what the school may do about them;
// nothing when there are none.
std::string DescribeChecks(const TimetableChecks& checks);

// How many slots, assignments and teachers the findings count together.
std::size_t WarningCount(const TimetableChecks& checks);

}  // namespace tvb
