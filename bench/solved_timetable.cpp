/*
 * Builds a solved SOLUC timetable whose rows name the codes the export actually wrote.
 * ReadExportedCodes gathers teacher, room, assignment and task codes and the period count from the
 * exported tables. SolvedTimetable then gives every teacher the same number of rows, each filled
 * by AppendRow from one seeded random stream, so the same tables, slot count and seed give the
 * same rows.
 */
#include "bench/solved_timetable.h"

#include <chrono>
#include <utility>
#include <vector>

#include "bench/random.h"
#include "tables/table.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"

namespace tvb::bench {
namespace {

namespace soluc = tables::soluc;
constexpr int kDays = 5;
constexpr std::size_t kDaysInGrid = 7;  // the export writes every period for days 1 to 7

// The codes that the export gave, as the timetabling program reads them.
struct ExportedCodes {
  std::vector<std::string> teachers;
  std::vector<std::pair<std::string, std::string>> assignments;  // subject, group
  std::vector<std::string> rooms;
  std::vector<std::string> tasks;
  std::size_t periods = 0;
};

std::vector<std::string> Column(const Table& table, TableField field) {
  std::vector<std::string> values;
  const std::size_t index = table.Field(field);
  for (std::size_t row = 0; row < table.RowCount(); ++row) values.push_back(table.Text(row, index));
  return values;
}

ExportedCodes ReadExportedCodes(FileSystem& fs, const Path& dir) {
  ExportedCodes codes;
  codes.teachers = Column(Table::Open(fs, dir, tables::kProft), tables::proft::ABREV);
  codes.rooms = Column(Table::Open(fs, dir, tables::kAulat), tables::aulat::ABREV);
  const Table asigt = Table::Open(fs, dir, tables::kAsigt);
  const std::size_t subject = asigt.Field(tables::asigt::CASIG);
  const std::size_t group = asigt.Field(tables::asigt::CGRUP);
  for (std::size_t row = 0; row < asigt.RowCount(); ++row) {
    codes.assignments.emplace_back(asigt.Text(row, subject), asigt.Text(row, group));
  }
  const Table asignomt = Table::Open(fs, dir, tables::kAsignomt);
  const std::size_t code = asignomt.Field(tables::asignomt::COD);
  const std::size_t task_key = asignomt.Field(tables::asignomt::CODTAREA);
  for (std::size_t row = 0; row < asignomt.RowCount(); ++row) {
    // Only subjects that carry a task key count as tasks, and their COD is what a task row puts in
    // ASIG.
    if (!asignomt.Text(row, task_key).empty()) codes.tasks.push_back(asignomt.Text(row, code));
  }
  // DIASHORAST has one row per period for each of the seven grid days, so its row count divided by
  // seven is the number of periods: 35 rows give 5.
  codes.periods = Table::Open(fs, dir, tables::kDiashorast).RowCount() / kDaysInGrid;
  return codes;
}

template <typename T>
const T& AnyOf(const std::vector<T>& values, Random& random) {
  return values[random.Below(values.size())];
}

// One row of `teacher`: mostly a taught subject, sometimes a task, a day-0 row, a
// row whose codes match nothing, or a row of no teacher at all.
void AppendRow(TableBuilder& soluc, const ExportedCodes& codes, const std::string& teacher,
               Random& random) {
  // Out of 100, 0 to 2 give a day-0 row, 3 to 4 a row of codes that match nothing, 5 to 9 a task
  // row, and 99 a subject row under teacher XXXX. The rest, including 0 to 2 and 99, get a subject
  // row with group and room.
  const std::size_t kind = random.Below(100);
  const auto& [subject, group] = AnyOf(codes.assignments, random);
  soluc.Append();
  soluc.Set(soluc::PROF, kind == 99 ? "XXXX" : teacher);
  soluc.SetNumber(soluc::DIA, kind < 3 ? 0 : 1 + static_cast<int>(random.Below(kDays)));
  soluc.SetNumber(soluc::HORA, 1 + static_cast<double>(random.Below(codes.periods)));
  if (kind >= 3 && kind < 5) {
    soluc.Set(soluc::ASIG, "ZZZ9");
    soluc.Set(soluc::CODGRUPO, "ZZZZ");
    soluc.Set(soluc::AULA, "NADA");
  } else if (kind >= 5 && kind < 10) {
    soluc.Set(soluc::ASIG, AnyOf(codes.tasks, random));
  } else {
    soluc.Set(soluc::ASIG, subject);
    soluc.Set(soluc::CODGRUPO, group);
    soluc.Set(soluc::AULA, AnyOf(codes.rooms, random));
  }
}

}  // namespace

std::string SolvedTimetable(FileSystem& fs, const Path& tables, std::size_t slots,
                            std::uint64_t seed) {
  const ExportedCodes codes = ReadExportedCodes(fs, tables);
  Random random(seed);
  TableBuilder soluc(tables::kSoluc);
  // Slots beyond a multiple of the teacher count are dropped: 1000 slots and 30 teachers give 33
  // rows each, 990 in all.
  const std::size_t per_teacher = slots / codes.teachers.size();
  for (std::size_t slot = 0; slot < per_teacher; ++slot) {
    for (const std::string& teacher : codes.teachers) AppendRow(soluc, codes, teacher, random);
  }
  using std::chrono::September;
  return soluc.FileBytes(std::chrono::year{2026} / September / 1);
}

}  // namespace tvb::bench
