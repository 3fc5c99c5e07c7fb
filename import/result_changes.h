// What changed since the last import: the slots of the result an import is about
// to write against those of the result it replaces, teacher by teacher (by the
// employee key of the teacher lists). A slot of the same teacher with the same
// six values in both is unchanged; of the others, one with the same activity,
// subject and group (X_ACTIVIDAD, X_MATERIAOMC, X_UNIDAD) in both has moved (to
// another day, period or room), and the rest were added or removed.
//
// The comparison costs time in proportion to the slots, through hash maps keyed
// by codes, never by comparing slots pairwise.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "import/result_slots.h"
#include "text/findings.h"

namespace tvb {

struct TeacherChanges {
  std::string teacher;  // as the report names it (UTF-8)
  std::string code;     // its code on the timetables page: ABREV, or the employee key
  std::size_t added = 0, removed = 0, moved = 0;
};

struct ResultChanges {
  enum class Earlier {
    kNone,        // no earlier result: the first import of the document
    kCompared,    // an earlier result was read and compared
    kUnreadable,  // there was one, but it could not be read: told as a warning
  };
  Earlier earlier = Earlier::kNone;
  Path earlier_path;
  std::string why_unreadable;  // the error, naming the file
  std::size_t added = 0, removed = 0, moved = 0;
  std::vector<TeacherChanges> per_teacher;  // those with a change: the new result's order first
  // The first changes, one line each ("AIB, movida: …"), then "…" when there are more.
  std::vector<std::string> examples;
  // For each slot of the new result, in the order written: added or moved.
  std::vector<bool> changed;
};

// Compares the new result `now` with the `earlier` one. `names` gives each
// teacher list of `now` as the report names it (its ABREV, UTF-8); a teacher
// found only in the earlier result is named by its employee key.
ResultChanges CompareResults(const ResultSlots& earlier, const ResultSlots& now,
                             const std::vector<std::string>& names);

// The changes as lines for the user: a line per teacher (the first few in the
// summary), a total line and the first changes; or one line that there was no
// earlier result, or a warning that it could not be read.
std::string DescribeChanges(const ResultChanges& changes, Detail detail);

// 1 when the earlier result could not be read, else 0: changes are no warnings.
std::size_t WarningCount(const ResultChanges& changes);

}  // namespace tvb
