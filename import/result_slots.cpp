#include "import/result_slots.h"

namespace tvb {

ResultSlots::Code ResultSlots::Intern(std::string_view text) {
  if (const auto known = codes_.find(text); known != codes_.end()) return known->second;
  const auto code = static_cast<Code>(texts_.size());
  codes_.emplace(texts_.emplace_back(text), code);
  return code;
}

const ResultSlots::Code* ResultSlots::Find(std::string_view text) const {
  const auto known = codes_.find(text);
  return known == codes_.end() ? nullptr : &known->second;
}

bool ResultSlots::AddText(std::string_view text) {
  const std::size_t before = texts_.size();
  return Intern(text) == before;
}

void ResultSlots::AddTeacher(std::string_view employee) { teachers_.push_back(Intern(employee)); }

void ResultSlots::AddSlot(const SlotValues& values) {
  slots_.push_back({teachers_.size() - 1,
                    {Intern(values.actividad), Intern(values.diasemana), Intern(values.tramo),
                     Intern(values.depcentro), Intern(values.materiaomc), Intern(values.unidad)}});
}

}  // namespace tvb
