#include "import/page_from_tables.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "tables/table_set.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

// A column of a table read as text for people, or "" where the table lacks the
// field or a value cannot be read: names on a page are a courtesy.
class NameColumn {
 public:
  NameColumn(const Table& table, TableField field)
      : table_(table), field_(table.FindField(field.name())) {}
  // The value as the import reads it (a character field without its trailing
  // blanks), or trimmed of blanks on both sides for a name.
  std::string Utf8(std::size_t row, bool trimmed = true) const {
    if (!field_) return "";
    try {
      const std::string text = table_.Text(row, *field_);
      return AnsiToUtf8(trimmed ? Trim(text) : std::string_view(text));
    } catch (const Error&) {
      return "";
    }
  }

 private:
  const Table& table_;
  std::optional<std::size_t> field_;
};

// The rows of a table as entities of the page, in table order, and the number
// each took by its code as the import reads it.
void AddEntities(const Table& table, TableField code, TableField name, PageEntities& entities) {
  const NameColumn codes(table, code), names(table, name);
  for (std::size_t row = 0; row < table.RowCount(); ++row)
    entities.Add(codes.Utf8(row, false), names.Utf8(row));
}

// The page's number of each code of the placed timetable in one list, looked up
// once per code: the slots share a few thousand codes.
class NumbersOfCodes {
 public:
  NumbersOfCodes(const PlacedTimetable& placed, PageEntities& entities)
      : placed_(placed), entities_(entities) {}
  PageEntities::Number Of(PlacedTimetable::Code code) {
    if (code >= numbers_.size()) numbers_.resize(code + 1, kNotLookedUp);
    if (numbers_[code] == kNotLookedUp)
      numbers_[code] = entities_.Add(AnsiToUtf8(placed_.Text(code)));
    return numbers_[code];
  }

 private:
  static constexpr std::uint64_t kNotLookedUp = UINT64_MAX;
  const PlacedTimetable& placed_;
  PageEntities& entities_;
  std::vector<std::uint64_t> numbers_;  // by code
};

std::optional<long> WholeNumber(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The grid's days and periods in the order the grid first names them; a slot
// finds its day by DIA's text and its period by HORA's number, as the import's
// lookup of the grid does.
struct Grid {
  std::unordered_map<std::string, std::size_t> day_of;  // by DIA as stored (ANSI)
  std::unordered_map<long, std::size_t> period_of;
  static constexpr std::size_t kNotLookedUp = SIZE_MAX;
  std::vector<std::size_t> day_by_code_;

  Grid(const Table& grid, TimetablePageData& page) {
    const auto dia = grid.FindField(tables::diashorast::DIA.name());
    const auto hora = grid.FindField(tables::diashorast::HORA.name());
    if (!dia || !hora) return;
    const NameColumn day_name(grid, tables::diashorast::TEXTODIA),
        period_name(grid, tables::diashorast::TEXTOHOR), from(grid, tables::diashorast::HORADESDE),
        to(grid, tables::diashorast::HORAHASTA);
    for (std::size_t row = 0; row < grid.RowCount(); ++row) {
      std::string day, period_text;
      try {
        day = grid.Text(row, *dia);
        period_text = Trim(grid.Text(row, *hora));
      } catch (const Error&) {
        continue;
      }
      const std::optional<long> period = WholeNumber(period_text);
      if (!period) continue;
      if (day_of.emplace(day, page.days.size()).second) {
        std::string name = day_name.Utf8(row);
        if (name.empty()) {
          const auto number = WholeNumber(Trim(day));
          name = number ? DayName(*number) : AnsiToUtf8(day);
        }
        page.days.push_back(std::move(name));
      }
      if (period_of.emplace(*period, page.periods.size()).second) {
        std::string name = period_name.Utf8(row);
        if (name.empty()) name = std::to_string(*period) + "ª";
        page.periods.push_back({std::move(name), from.Utf8(row), to.Utf8(row)});
      }
    }
  }

  // The day of a code of the placed timetable, looked up once per code.
  std::size_t Day(const PlacedTimetable& placed, PlacedTimetable::Code dia, std::size_t outside) {
    if (dia >= day_by_code_.size()) day_by_code_.resize(dia + 1, kNotLookedUp);
    if (day_by_code_[dia] == kNotLookedUp) {
      const auto at = day_of.find(std::string(placed.Text(dia)));
      day_by_code_[dia] = at == day_of.end() ? outside : at->second;
    }
    return day_by_code_[dia];
  }
  std::size_t Period(long hora, std::size_t outside) const {
    const auto at = period_of.find(hora);
    return at == period_of.end() ? outside : at->second;
  }
};

void AddFindings(const Findings& findings, TimetablePageData& page) {
  for (const Finding& finding : findings.all()) {
    page.findings.push_back(
        {finding.cause.what + ": " + CountOf(finding.count, finding.cause.one, finding.cause.many),
         finding.codes});
  }
}

// What changed, one line per kind of change, with the teachers it concerns.
void AddChanges(const ResultChanges& changes, TimetablePageData& page) {
  if (changes.earlier != ResultChanges::Earlier::kCompared) return;
  page.compared = true;
  for (std::size_t i = 0; i < page.slots.size() && i < changes.changed.size(); ++i) {
    page.slots[i].changed = changes.changed[i];
  }
  const struct {
    std::size_t total;
    std::size_t TeacherChanges::*count;
    std::string_view one, many;
  } kinds[] = {{changes.added, &TeacherChanges::added, "sesión nueva", "sesiones nuevas"},
               {changes.moved, &TeacherChanges::moved, "sesión movida", "sesiones movidas"},
               {changes.removed, &TeacherChanges::removed, "sesión quitada", "sesiones quitadas"}};
  for (const auto& kind : kinds) {
    if (kind.total == 0) continue;
    PageFinding finding{CountOf(kind.total, kind.one, kind.many), {}};
    for (const TeacherChanges& teacher : changes.per_teacher) {
      if (teacher.*kind.count > 0) finding.codes.push_back(teacher.code);
    }
    page.changes.push_back(std::move(finding));
  }
}

}  // namespace

TimetablePageData PageDataFor(const PlacedTimetable& placed, const ImportTables& tables,
                              const TimetableChecks& checks, const ResultChanges& changes,
                              std::string title) {
  TimetablePageData page;
  page.title = std::move(title);
  Grid grid(tables.diashorast, page);
  AddEntities(tables.proft, tables::proft::ABREV, tables::proft::NOMBRE, page.teachers);
  // Groups have no name of their own beside their code.
  AddEntities(tables.grupost, tables::grupost::ABREV, tables::grupost::ABREV, page.groups);
  AddEntities(tables.aulat, tables::aulat::ABREV, tables::aulat::NOMBRE, page.rooms);
  AddEntities(tables.asignomt, tables::asignomt::COD, tables::asignomt::NOMBRE, page.subjects);
  NumbersOfCodes teachers(placed, page.teachers), groups(placed, page.groups),
      rooms(placed, page.rooms), subjects(placed, page.subjects);
  page.slots.reserve(placed.slots().size());
  for (const PlacedTimetable::Slot& slot : placed.slots()) {
    page.slots.push_back({grid.Day(placed, slot.day, page.days.size()),
                          grid.Period(slot.period, page.periods.size()),
                          teachers.Of(placed.teachers()[slot.teacher]), groups.Of(slot.group),
                          rooms.Of(slot.room), subjects.Of(slot.subject)});
  }
  AddFindings(checks.slots, page);
  AddFindings(checks.assignments, page);
  AddFindings(checks.teachers, page);
  AddChanges(changes, page);
  return page;
}

Path PagePathFor(const Path& result) {
  Path page = result;
  page.replace_extension(".html");
  if (page == result) page += ".html";
  return page;
}

}  // namespace tvb
