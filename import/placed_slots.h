// The slots of the solved timetable as an import placed them: one for every slot
// list the import wrote, in the order written, each with the codes that SOLUC
// names it by (teacher, day, period, subject, group, room) and its row of SOLUC,
// and every teacher of PROFT in table order, with or without slots. The checks of
// the timetable read it, and so can a page or a comparison with an earlier result.
//
// Codes are ANSI text as the import reads them from SOLUC (letter case counts,
// nothing trimmed but a character field's trailing blanks); each distinct text is
// kept once and named by a small number, so that slots compare and hash cheaply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/first_row_index.h"

namespace tvb {

class PlacedTimetable {
 public:
  using Code = std::uint32_t;
  static constexpr Code kEmpty = 0;  // the code of the empty text

  struct Slot {
    std::size_t teacher;        // the teacher's number in teachers(), its row of PROFT (from 0)
    std::size_t row;            // the slot's row of SOLUC (from 0)
    Code day;                   // DIA as text, as the import forms the grid's key with it
    std::int32_t period;        // HORA as a whole number
    Code subject, group, room;  // ASIG, CODGRUPO, AULA
  };

  PlacedTimetable();

  // The next teacher of PROFT, by its ABREV; the slots added after it are its.
  void AddTeacher(std::string_view abbreviation);
  // A slot of the last teacher added.
  void AddSlot(std::size_t row, std::string_view day, std::int32_t period, std::string_view subject,
               std::string_view group, std::string_view room);

  const std::vector<Code>& teachers() const { return teachers_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // The text of a code, and the code of a text where some slot or teacher has it.
  std::string_view Text(Code code) const { return texts_[code]; }
  std::optional<Code> Find(std::string_view text) const;

 private:
  Code Intern(std::string_view text);
  // The code of a text of seven characters at most, found by the text packed in
  // a whole number (its length, then its characters): codes of the solved
  // timetable are a few characters, and one is interned for every slot.
  Code InternShort(std::string_view text);
  void GrowShort();

  std::vector<Code> teachers_;
  std::vector<Slot> slots_;
  std::vector<std::string> texts_;
  FirstRowIndex codes_;  // by text, its code
  // Short texts and their codes, open-addressed: a free place holds kNoText.
  static constexpr std::uint64_t kNoText = UINT64_MAX;
  std::vector<std::uint64_t> short_texts_;
  std::vector<Code> short_codes_;
  std::size_t short_count_ = 0;
};

}  // namespace tvb
