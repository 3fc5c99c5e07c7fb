#include "import/placed_slots.h"

namespace tvb {

PlacedTimetable::PlacedTimetable() : codes_(256) { Intern(""); }

PlacedTimetable::Code PlacedTimetable::Intern(std::string_view text) {
  if (const auto known = codes_.Find(text)) return static_cast<Code>(known->row);
  const auto code = static_cast<Code>(texts_.size());
  codes_.Emplace(text, code, {});
  texts_.emplace_back(text);
  return code;
}

std::optional<PlacedTimetable::Code> PlacedTimetable::Find(std::string_view text) const {
  if (const auto known = codes_.Find(text)) return static_cast<Code>(known->row);
  return std::nullopt;
}

void PlacedTimetable::AddTeacher(std::string_view abbreviation) {
  teachers_.push_back(Intern(abbreviation));
}

void PlacedTimetable::AddSlot(std::size_t row, std::string_view day, std::int32_t period,
                              std::string_view subject, std::string_view group,
                              std::string_view room) {
  slots_.push_back({teachers_.size() - 1, row, Intern(day), period, Intern(subject), Intern(group),
                    Intern(room)});
}

}  // namespace tvb
