/*
 * Builds the placed timetable in the order the import writes it. Texts become shared codes, and
 * each slot belongs to the teacher added last, so a teacher's AddTeacher must come before its
 * AddSlot calls.
 */
#include "import/placed_slots.h"

namespace tvb {

// Interned first so that the empty text takes code 0, the value of kEmpty.
PlacedTimetable::PlacedTimetable() { codes_.Intern(""); }

void PlacedTimetable::AddTeacher(std::string_view abbreviation) {
  teachers_.push_back(codes_.Intern(abbreviation));
}

void PlacedTimetable::AddSlot(std::size_t row, std::string_view day, std::int32_t period,
                              std::string_view subject, std::string_view group,
                              std::string_view room) {
  const auto [day_code, subject_code, group_code, room_code] =
      codes_.InternAll<4>({day, subject, group, room});
  // The slot's teacher is the one added last, at index teachers_.size() - 1.
  slots_.push_back({static_cast<std::uint32_t>(teachers_.size() - 1),
                    static_cast<std::uint32_t>(row), day_code, period, subject_code, group_code,
                    room_code});
}

}  // namespace tvb
