/*
 * Holds slots and employee keys as interned codes, so equal texts share one code.
 */
#include "import/result_slots.h"

namespace tvb {

bool ResultSlots::AddText(std::string_view text) {
  const std::size_t before = codes_.size();
  // A new text gets the next code, equal to the count before it: with 5 texts, a new one is code
  // 5.
  return codes_.Intern(text) == before;
}

void ResultSlots::AddTeacher(std::string_view employee) {
  teachers_.push_back(codes_.Intern(employee));
}

// Needs a prior AddTeacher, since the slot belongs to the last teacher.
void ResultSlots::AddSlot(const SlotValues& values) {
  slots_.push_back(
      {LastTeacher(), codes_.InternAll<6>({values.actividad, values.diasemana, values.tramo,
                                           values.depcentro, values.materiaomc, values.unidad})});
}

}  // namespace tvb
