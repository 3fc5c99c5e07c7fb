/*
 * Turns one row of SOLUC into a slot of a PlacedTimetable: DIA, ASIG, CODGRUPO and AULA are read
 * as text and HORA as a whole number, through LazyField columns bound to the table once.
 */
#include "import/placed_slot_reader.h"

#include "tables/table_set.h"

namespace tvb {

PlacedSlotReader::PlacedSlotReader(const Table& soluc)
    : soluc_(soluc),
      dia_(soluc, tables::soluc::DIA),
      hora_(soluc, tables::soluc::HORA),
      asig_(soluc, tables::soluc::ASIG),
      grupo_(soluc, tables::soluc::CODGRUPO),
      aula_(soluc, tables::soluc::AULA) {}

void PlacedSlotReader::Read(std::size_t row, PlacedTimetable& into) {
  // Each text view gets its own scratch string, so none overwrites another before AddSlot has read
  // all four.
  into.AddSlot(row, dia_.View(row, scratch_[0]), soluc_.Integer(row, hora_()),
               asig_.View(row, scratch_[1]), grupo_.View(row, scratch_[2]),
               aula_.View(row, scratch_[3]));
}

}  // namespace tvb
