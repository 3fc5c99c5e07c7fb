// What the user can do about a table of the table directory that is missing or
// that the tool cannot read (damaged, lacking a field, a value that is no
// number), by whose table it is: the seven tables of an export are written again
// by every export; SOLUC, the solved timetable, is written by Vestrano when it
// solves the timetable, and only read here.
#pragma once

#include <string>
#include <string_view>

namespace tvb {

enum class TableTrouble {
  kMissing,    // no file of the table in the table directory
  kUnreadable  // the file is there but is not what the tool reads
};

// One or two sentences for the user about `trouble` with table `table` ("SOLUC").
std::string TableAdvice(std::string_view table, TableTrouble trouble);

}  // namespace tvb
