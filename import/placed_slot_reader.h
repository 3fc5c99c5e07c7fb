// The reading of the slots that an import places, for PlacedTimetable.
#pragma once

#include <cstddef>
#include <string>

#include "import/placed_slots.h"
#include "import/slot_lookups.h"

namespace tvb {

// Reads a slot row of SOLUC into a PlacedTimetable: DIA as text and HORA as a
// whole number, as the day-and-period lookup forms its key, and ASIG, CODGRUPO
// and AULA as the other lookups read them. Called for a row whose slot the
// lookups have just found, it reads nothing they did not, and so cannot fail
// where they did not.
class PlacedSlotReader {
 public:
  explicit PlacedSlotReader(const Table& soluc);
  void Read(std::size_t row, PlacedTimetable& into);

 private:
  const Table& soluc_;
  LazyField dia_, hora_, asig_, grupo_, aula_;
  std::string scratch_[4];
};

}  // namespace tvb
