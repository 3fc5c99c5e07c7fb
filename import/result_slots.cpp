#include "import/result_slots.h"

namespace tvb {

bool ResultSlots::AddText(std::string_view text) {
  const std::size_t before = codes_.size();
  return codes_.Intern(text) == before;
}

void ResultSlots::AddTeacher(std::string_view employee) {
  teachers_.push_back(codes_.Intern(employee));
}

void ResultSlots::AddSlot(const SlotValues& values) {
  slots_.push_back({LastTeacher(),
                    {codes_.Intern(values.actividad), codes_.Intern(values.diasemana),
                     codes_.Intern(values.tramo), codes_.Intern(values.depcentro),
                     codes_.Intern(values.materiaomc), codes_.Intern(values.unidad)}});
}

}  // namespace tvb
