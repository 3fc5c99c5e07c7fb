#include "import/timetable_checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_set>

#include "import/code_key.h"
#include "import/text_codes.h"
#include "tables/table_set.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

using Code = PlacedTimetable::Code;
using Slot = PlacedTimetable::Slot;

template <std::size_t N>
using Key = CodeKey<N>;

// A number of hours as a person writes it: 4, 2.5.
std::string Decimal(double value) {
  char digits[32];
  const auto end = std::to_chars(digits, std::end(digits), value).ptr;
  return std::string(digits, end);
}

std::uint32_t PeriodBits(std::int32_t period) { return static_cast<std::uint32_t>(period); }

// Where and when a slot is: one code of who or what (teacher, room or group),
// the day and the period.
Key<3> At(Code who, const Slot& s) { return {who, s.day, PeriodBits(s.period)}; }

// Calls `clash(first, other)` for each slot `other` whose class (`class_of`)
// differs from every class met before at its place and time (`place_of`, which
// gives nothing for a slot that has no such place), `first` being the first slot
// met there. Slots of one class at one place and time are one class, whatever
// their number.
template <typename PlaceOf, typename ClassOf, typename Clash>
void FindClashes(const std::vector<Slot>& slots, PlaceOf place_of, ClassOf class_of, Clash clash) {
  KeyMap<3> first(slots.size());  // the first slot at each place and time
  KeyMap<5> seen(slots.size());   // the other classes met at each place and time
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::optional<Key<3>> place = place_of(slots[i]);
    if (!place) continue;
    const auto [at, new_place] = first.Emplace(*place, static_cast<std::uint32_t>(i));
    if (new_place) continue;
    // Most places hold one class: only another one is looked for among those met.
    const Key<2> kind = class_of(slots[i]);
    if (kind == class_of(slots[at])) continue;
    const Key<5> met{(*place)[0], (*place)[1], (*place)[2], kind[0], kind[1]};
    if (seen.Emplace(met, 0).second) clash(slots[at], slots[i]);
  }
}

class Checker {
 public:
  Checker(const PlacedTimetable& placed, TimetableChecks& checks)
      : placed_(placed), checks_(checks) {}

  void Clashes();
  void Grid(const Table& diashorast);
  void Hours(const Table& asigt);
  void TeachersWithoutSlots();

 private:
  std::string Text(Code code) const { return AnsiToUtf8(placed_.Text(code)); }
  std::string When(const Slot& s) const {
    return "día " + Text(s.day) + " hora " + std::to_string(s.period);
  }
  std::string Row(const Slot& s) const { return "(fila " + std::to_string(s.row + 1) + ")"; }
  // "AIB día 1 hora 2: MATE en A12 (fila 3) y LENG en A14 (fila 7)"
  std::string Both(Code who, const Slot& a, const Slot& b, std::string_view link,
                   bool by_room) const {
    const auto one = [&](const Slot& s) {
      return Text(s.subject) + " " + std::string(link) + " " +
             Text(by_room ? s.room : placed_.teachers()[s.teacher]) + " " + Row(s);
    };
    return Text(who) + " " + When(a) + ": " + one(a) + " y " + one(b);
  }

  // Adds one finding of `cause` to `findings`, with the code `describe()` makes
  // while fewer than kListedCodes are listed for the cause, then "…" once, then
  // none. Such codes name one clash or pair each: every finding counts, and a
  // timetable with thousands lists what a person reads.
  template <typename Describe>
  void Tell(Findings& findings, const Cause& cause, std::size_t place, Describe describe) {
    std::size_t& listed = listed_[&cause];
    const std::size_t now = listed++;
    findings.Add(cause, place,
                 now < kListedCodes    ? describe()
                 : now == kListedCodes ? "…"
                                       : std::string());
  }
  static constexpr std::size_t kListedCodes = 20;

  const PlacedTimetable& placed_;
  TimetableChecks& checks_;
  std::map<const Cause*, std::size_t> listed_;  // codes listed per cause
};

const Cause& TeacherClash() {
  static const Cause cause{"profesores con dos clases distintas el mismo día a la misma hora",
                           "sesión a la vez que otra del mismo profesor",
                           "sesiones a la vez que otra del mismo profesor"};
  return cause;
}
const Cause& RoomClash() {
  static const Cause cause{
      "aulas con dos clases distintas el mismo día a la misma hora (la misma materia con el "
      "mismo profesor es una sola clase, aunque junte grupos)",
      "sesión a la vez que otra en la misma aula", "sesiones a la vez que otra en la misma aula"};
  return cause;
}
const Cause& GroupTwice() {
  static const Cause cause{
      "grupos con dos materias distintas el mismo día a la misma hora (es lo normal si el grupo "
      "se desdobla)",
      "sesión a la vez que otra del mismo grupo", "sesiones a la vez que otra del mismo grupo"};
  return cause;
}

void Checker::Clashes() {
  const std::vector<Slot>& slots = placed_.slots();
  // A teacher gives one class at a time: the same subject in the same room, with
  // one group or several together. Another subject or another room is a clash.
  FindClashes(
      slots, [&](const Slot& s) { return std::optional(At(placed_.teachers()[s.teacher], s)); },
      [](const Slot& s) {
        return Key<2>{s.subject, s.room};
      },
      [&](const Slot& a, const Slot& b) {
        Tell(checks_.slots, TeacherClash(), b.row + 1,
             [&] { return Both(placed_.teachers()[a.teacher], a, b, "en", true); });
      });
  // A room holds one class at a time: the same subject with the same teacher,
  // with one group or several together (a combined class).
  FindClashes(
      slots,
      [](const Slot& s) {
        return s.room == PlacedTimetable::kEmpty ? std::nullopt : std::optional(At(s.room, s));
      },
      [&](const Slot& s) {
        return Key<2>{s.subject, placed_.teachers()[s.teacher]};
      },
      [&](const Slot& a, const Slot& b) {
        Tell(checks_.slots, RoomClash(), b.row + 1,
             [&] { return Both(a.room, a, b, "de", false); });
      });
  // A group with two subjects at once is split into parts: normal, but worth a
  // look, so both slots are named. One subject with two teachers is not told.
  FindClashes(
      slots,
      [](const Slot& s) {
        return s.group == PlacedTimetable::kEmpty ? std::nullopt : std::optional(At(s.group, s));
      },
      [](const Slot& s) {
        return Key<2>{s.subject, 0};
      },
      [&](const Slot& a, const Slot& b) {
        Tell(checks_.slots, GroupTwice(), b.row + 1,
             [&] { return Both(a.group, a, b, "de", false); });
      });
}

const Cause& DayOutsideGrid() {
  static const Cause cause{"sesiones en un día que no está en " + NameOf(tables::kDiashorast),
                           "sesión fuera de la rejilla de días y horas",
                           "sesiones fuera de la rejilla de días y horas"};
  return cause;
}
const Cause& PeriodOutsideGrid() {
  static const Cause cause{
      "sesiones en una hora que no está en " + NameOf(tables::kDiashorast) + " para su día",
      "sesión fuera de la rejilla de días y horas", "sesiones fuera de la rejilla de días y horas"};
  return cause;
}

// Slots whose day and period have no row of the grid, found as the import finds
// a slot's row: DIHO equal to DIA as text followed by HORA in decimal.
void Checker::Grid(const Table& diashorast) {
  if (placed_.slots().empty()) return;
  std::unordered_set<std::string> keys, days;
  std::string scratch;
  // DIHO was read whole when the import's lookup was built; DIA is taken where
  // it is stored as plain text, which cannot fail.
  const std::size_t diho = diashorast.Field(tables::diashorast::DIHO);
  const std::optional<std::size_t> dia = diashorast.FindField(tables::diashorast::DIA.name());
  for (std::size_t row = 0; row < diashorast.RowCount(); ++row) {
    keys.emplace(diashorast.TextView(row, diho, scratch));
    if (dia) {
      if (const auto day = diashorast.StoredView(row, *dia)) days.emplace(*day);
    }
  }
  KeyMap<2> inside(placed_.slots().size());  // by day and period: 1 inside, 0 outside
  std::string key;
  for (const Slot& s : placed_.slots()) {
    const auto [known, added] = inside.Emplace({s.day, PeriodBits(s.period)}, 1);
    if (added) {
      key.assign(placed_.Text(s.day)).append(std::to_string(s.period));
      known = keys.contains(key) ? 1 : 0;
    }
    if (known == 1) continue;
    const bool day_known = days.contains(std::string(placed_.Text(s.day)));
    checks_.slots.Add(day_known ? PeriodOutsideGrid() : DayOutsideGrid(), s.row + 1, When(s));
  }
}

const Cause& FewerHours() {
  static const Cause cause{"materias y grupos con menos horas en " + NameOf(tables::kSoluc) +
                               " que las " + NameOf(tables::asigt::HORAS) + " de " +
                               NameOf(tables::kAsigt),
                           "materia y grupo con menos horas", "materias y grupos con menos horas"};
  return cause;
}
const Cause& MoreHours() {
  static const Cause cause{"materias y grupos con más horas en " + NameOf(tables::kSoluc) +
                               " que las " + NameOf(tables::asigt::HORAS) + " de " +
                               NameOf(tables::kAsigt),
                           "materia y grupo con más horas", "materias y grupos con más horas"};
  return cause;
}
const Cause& HoursNotANumber() {
  static const Cause cause{"filas de " + NameOf(tables::kAsigt) + " cuyas " +
                               NameOf(tables::asigt::HORAS) + " no son un número",
                           "materia y grupo sin comprobar sus horas",
                           "materias y grupos sin comprobar sus horas"};
  return cause;
}

// The hours placed of each subject and group against those planned.
//
// The export gives each pair of a subject and a group of its course one row of
// ASIGT, whose HORAS is the subject's weekly minutes over 60, rounded up, and at
// least 1; SESIONES spells the same number as sessions of one period each. So a
// pair is planned HORAS periods a week, and each period of the week in which the
// group has the subject is one hour placed: a slot of SOLUC is one period, and
// slots of one subject and group at the same day and period (two teachers, or
// a split group) are one hour, not two. As in the import's lookup, a pair's row
// is the first of ASIGT with CASIG equal to ASIG and CGRUP equal to CODGRUPO;
// later rows of the same pair are passed over. A pair planned and never placed
// has 0 hours. Slots of a pair without a row (tasks: duty, library) have no plan.
//
// Nothing is placed when the timetable has no slot: then only the teachers
// without slots are told, and ASIGT is not read (the import did not read it).
void Checker::Hours(const Table& asigt) {
  if (placed_.slots().empty()) return;
  const std::optional<std::size_t> hours = asigt.FindField(tables::asigt::HORAS.name());
  if (!hours) return;
  const std::size_t slot_count = placed_.slots().size();
  KeyMap<4> periods(slot_count);  // subject, group, day, period
  KeyMap<2> count(slot_count);    // hours placed per subject and group
  for (const Slot& s : placed_.slots()) {
    if (periods.Emplace({s.subject, s.group, s.day, PeriodBits(s.period)}, 0).second) {
      ++count.Emplace({s.subject, s.group}, 0).first;
    }
  }
  // CASIG and CGRUP were read whole when the import's lookup was built.
  const std::size_t casig = asigt.Field(tables::asigt::CASIG);
  const std::size_t cgrup = asigt.Field(tables::asigt::CGRUP);
  TextCodes planned;  // the pairs met so far
  std::string subject_text, group_text, pair_key;
  for (std::size_t row = 0; row < asigt.RowCount(); ++row) {
    const std::string_view subject = asigt.TextView(row, casig, subject_text);
    const std::string_view group = asigt.TextView(row, cgrup, group_text);
    // Only the first row of a pair counts. Codes of ASIGT are a few characters:
    // the subject's length in one byte keeps two pairs from making one key.
    pair_key.assign(1, static_cast<char>(std::min<std::size_t>(subject.size(), 255)))
        .append(subject)
        .append(group);
    const std::size_t pairs_before = planned.size();
    if (planned.Intern(pair_key) < pairs_before) continue;
    const auto subject_code = placed_.Find(subject), group_code = placed_.Find(group);
    std::uint32_t placed_hours = 0;
    if (subject_code && group_code) {
      if (const std::uint32_t* found = count.Find({*subject_code, *group_code})) {
        placed_hours = *found;
      }
    }
    const auto pair = [&] { return AnsiToUtf8(subject) + "/" + AnsiToUtf8(group); };
    double planned_hours = 0;
    // HORAS is no field of the import's: one that does not read as a number is
    // told here rather than stopping the import.
    try {
      planned_hours = asigt.Real(row, *hours);
    } catch (const Error&) {
      Tell(checks_.assignments, HoursNotANumber(), row + 1, pair);
      continue;
    }
    const auto placed_as_real = static_cast<double>(placed_hours);
    if (placed_as_real == planned_hours) continue;
    Tell(checks_.assignments, placed_as_real < planned_hours ? FewerHours() : MoreHours(), row + 1,
         [&] {
           return pair() + ": " + std::to_string(placed_hours) + " de " + Decimal(planned_hours);
         });
  }
}

const Cause& NoSlots() {
  static const Cause cause{"profesores de " + NameOf(tables::kProft) + " sin ninguna sesión en " +
                               NameOf(tables::kSoluc),
                           "profesor sin sesiones", "profesores sin sesiones"};
  return cause;
}

void Checker::TeachersWithoutSlots() {
  std::vector<bool> has_slots(placed_.teachers().size(), false);
  for (const Slot& s : placed_.slots()) has_slots[s.teacher] = true;
  for (std::size_t teacher = 0; teacher < has_slots.size(); ++teacher) {
    if (!has_slots[teacher]) {
      checks_.teachers.Add(NoSlots(), teacher + 1, Text(placed_.teachers()[teacher]));
    }
  }
}

// The findings, their places named as rows of `table`.
std::string Describe(const Findings& findings, const TableDef& table) {
  const std::string one = "fila de " + NameOf(table), many = "filas de " + NameOf(table);
  return DescribeFindings(findings, {one, many});
}

}  // namespace

TimetableChecks CheckTimetable(const PlacedTimetable& placed, const Table& diashorast,
                               const Table& asigt) {
  TimetableChecks checks;
  Checker checker(placed, checks);
  checker.Clashes();
  checker.Grid(diashorast);
  checker.Hours(asigt);
  checker.TeachersWithoutSlots();
  return checks;
}

std::string DescribeChecks(const TimetableChecks& checks) {
  std::string text = Describe(checks.slots, tables::kSoluc) +
                     Describe(checks.assignments, tables::kAsigt) +
                     Describe(checks.teachers, tables::kProft);
  if (!text.empty()) {
    text = "Comprobación del horario resuelto (el resultado se escribe igual):\n" + text +
           "Revise en Vestrano lo que no sea a propósito (un desdoble, un profesor sin clases) y, "
           "si lo corrige, vuelva a resolver el horario e importar.\n";
  }
  return text;
}

std::size_t WarningCount(const TimetableChecks& checks) {
  return TotalCount(checks.slots) + TotalCount(checks.assignments) + TotalCount(checks.teachers);
}

}  // namespace tvb
