#include "import/page_from_tables.h"

#include <charconv>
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

std::vector<PageEntity> Entities(const Table& table, TableField code, TableField name) {
  const NameColumn codes(table, code), names(table, name);
  std::vector<PageEntity> entities;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    PageEntity entity{codes.Utf8(row, false), names.Utf8(row)};
    if (!entity.code.empty()) entities.push_back(std::move(entity));
  }
  return entities;
}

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

  std::size_t Day(std::string_view dia, std::size_t outside) const {
    const auto at = day_of.find(std::string(dia));
    return at == day_of.end() ? outside : at->second;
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
  const Grid grid(tables.diashorast, page);
  page.teachers = Entities(tables.proft, tables::proft::ABREV, tables::proft::NOMBRE);
  // Groups have no name of their own beside their code.
  page.groups = Entities(tables.grupost, tables::grupost::ABREV, tables::grupost::ABREV);
  page.rooms = Entities(tables.aulat, tables::aulat::ABREV, tables::aulat::NOMBRE);
  page.subjects = Entities(tables.asignomt, tables::asignomt::COD, tables::asignomt::NOMBRE);
  page.slots.reserve(placed.slots().size());
  // Each code converted once: the slots share a few hundred of them.
  std::vector<std::optional<std::string>> utf8_of;
  const auto utf8 = [&](PlacedTimetable::Code code) -> const std::string& {
    if (code >= utf8_of.size()) utf8_of.resize(code + 1);
    if (!utf8_of[code]) utf8_of[code] = AnsiToUtf8(placed.Text(code));
    return *utf8_of[code];
  };
  for (const PlacedTimetable::Slot& slot : placed.slots()) {
    page.slots.push_back({grid.Day(placed.Text(slot.day), page.days.size()),
                          grid.Period(slot.period, page.periods.size()),
                          utf8(placed.teachers()[slot.teacher]), utf8(slot.group), utf8(slot.room),
                          utf8(slot.subject)});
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
