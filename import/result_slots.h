// The timetable of a result document as the management system reads it: each
// teacher list by its employee key (X_EMPLEADO) and each slot list by its six
// values, in document order. Texts are ANSI, as the import writes them, named by
// their codes (import/text_codes.h). The import fills one as it writes its result, and
// import/earlier_result.h one from the result an earlier import wrote.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/result_document.h"
#include "import/text_codes.h"

namespace tvb {

class ResultSlots {
 public:
  using Code = TextCodes::Code;
  // The six values in the order they are written: X_ACTIVIDAD, N_DIASEMANA,
  // X_TRAMO, X_DEPCENTRO, X_MATERIAOMC, X_UNIDAD.
  using Values = std::array<Code, 6>;
  enum Value : std::size_t { kActividad, kDiaSemana, kTramo, kDepCentro, kMateria, kUnidad };

  struct Slot {
    std::uint32_t teacher;  // its teacher list, in teachers()
    Values values;
  };

  // The next teacher list, by its employee key; the slots added after it are its.
  void AddTeacher(std::string_view employee);
  // A slot of the last teacher added.
  void AddSlot(const SlotValues& values);
  // Room for `count` slots, where the most there can be is known.
  void Reserve(std::size_t count) { slots_.reserve(count); }

  // The same, by codes already given, for slots read back from their record
  // (import/slots_record.h): the texts first, in the order of their codes.
  // AddText() returns false, adding nothing, for a text that is there already.
  bool AddText(std::string_view text);
  void AddTeacherCode(Code employee) { teachers_.push_back(employee); }
  void AddSlotCodes(const Values& values) { slots_.push_back({LastTeacher(), values}); }

  const std::vector<Code>& teachers() const { return teachers_; }
  const std::vector<Slot>& slots() const { return slots_; }
  std::string_view Text(Code code) const { return codes_.Text(code); }
  // How many distinct texts there are: codes run from 0 to one less.
  std::size_t TextCount() const { return codes_.size(); }
  // The code of a text where some slot or teacher has it, else nullopt.
  std::optional<Code> Find(std::string_view text) const { return codes_.Find(text); }

 private:
  std::uint32_t LastTeacher() const { return static_cast<std::uint32_t>(teachers_.size() - 1); }

  std::vector<Code> teachers_;
  std::vector<Slot> slots_;
  TextCodes codes_;
};

}  // namespace tvb
