// The slots of the solved timetable as an import placed them: one for every slot
// list the import wrote, in the order written, each with the codes that SOLUC
// names it by (teacher, day, period, subject, group, room) and its row of SOLUC,
// and every teacher of PROFT in table order, with or without slots. The checks of
// the timetable read it, and so can a page or a comparison with an earlier result.
//
// Codes are ANSI text as the import reads them from SOLUC (letter case counts,
// nothing trimmed but a character field's trailing blanks), named by their codes
// (import/text_codes.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/text_codes.h"

namespace tvb {

class PlacedTimetable {
 public:
  using Code = TextCodes::Code;
  static constexpr Code kEmpty = 0;  // the code of the empty text

  // Four-byte numbers: a large school places hundreds of thousands of slots.
  struct Slot {
    std::uint32_t teacher;      // the teacher's number in teachers(), its row of PROFT (from 0)
    std::uint32_t row;          // the slot's row of SOLUC (from 0)
    Code day;                   // DIA as text, as the import forms the grid's key with it
    std::int32_t period;        // HORA as a whole number
    Code subject, group, room;  // ASIG, CODGRUPO, AULA
  };

  PlacedTimetable();

  // The next teacher of PROFT, by its ABREV; the slots added after it are its.
  void AddTeacher(std::string_view abbreviation);
  // Room for `count` slots: the rows of SOLUC, the most there can be.
  void Reserve(std::size_t count) { slots_.reserve(count); }
  // A slot of the last teacher added.
  void AddSlot(std::size_t row, std::string_view day, std::int32_t period, std::string_view subject,
               std::string_view group, std::string_view room);

  const std::vector<Code>& teachers() const { return teachers_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // The text of a code, and the code of a text where some slot or teacher has it.
  std::string_view Text(Code code) const { return codes_.Text(code); }
  std::optional<Code> Find(std::string_view text) const { return codes_.Find(text); }

 private:
  std::vector<Code> teachers_;
  std::vector<Slot> slots_;
  TextCodes codes_;
};

}  // namespace tvb
