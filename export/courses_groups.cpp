// Courses and groups: CURSOST as the courses list gives it, then GRUPOST with
// each group's level and course taken from the course row as stored.
#include <unordered_map>

#include "export/steps.h"
#include "text/ansi.h"

namespace tvb {
namespace {

namespace cursost = tables::cursost;
namespace grupost = tables::grupost;

// Writes one CURSOST row per CURSOS record, filling an empty level with NIV. It must run before
// FirstCourseRows, which reads these rows back.
void WriteCourses(const SourceDocument& doc, TableBuilder& courses, Findings& passed_over) {
  ForEachRecord(&passed_over, doc, "CURSOS", [&](const SourceRecord& record, std::size_t) {
    const std::string_view key = record.Value(0);
    const std::string_view level = record.Value(3);
    const std::string_view course = record.Value(4);
    courses.Append();
    courses.Set(cursost::CLAVE, key);
    courses.Set(cursost::NIVEL, level.empty() ? "NIV" : level);
    courses.Set(cursost::CURSO, course);
  });
}

// The first course row for each CLAVE as it reads back from the table.
TextMap<std::size_t> FirstCourseRows(const TableBuilder& courses) {
  // emplace keeps the first row of a repeated CLAVE, so a group whose course key appears twice
  // takes its level and course from the earliest row.
  TextMap<std::size_t> rows;
  for (std::size_t row = 0; row < courses.RowCount(); ++row) {
    rows.emplace(courses.Text(row, cursost::CLAVE), row);
  }
  return rows;
}

}  // namespace

void ExportarCursosGrupos(const SourceDocument& doc, ExportTables& out) {
  WriteCourses(doc, out.cursost, out.passed_over);
  const auto course_rows = FirstCourseRows(out.cursost);
  // Group codes take the first four characters of the name, trimmed. A taken one falls back to
  // three characters and a counter, and each such change goes to out.shortened under GRUPOS.
  CodeList codes(kGroupCodes, tables::kGrupost.name);
  codes.ReportShortened(&out.shortened, "GRUPOS");
  ForEachRecord(&out.passed_over, doc, "GRUPOS",
                [&](const SourceRecord& record, std::size_t number) {
                  const std::string_view key = record.Value(0);
                  const std::string_view name = record.Value(1);
                  const std::string_view course_key = record.Value(2);
                  std::string level;
                  std::string course;
                  // Level and course are copied from the stored course row, so a group reads back
                  // exactly what its course holds, NIV included. An unknown course leaves both
                  // blank and is reported.
                  if (auto found = course_rows.find(course_key); found != course_rows.end()) {
                    level = out.cursost.Text(found->second, cursost::NIVEL);
                    course = out.cursost.Text(found->second, cursost::CURSO);
                  } else {
                    out.passed_over.Add(
                        {"lista GRUPOS, curso que no está en la lista CURSOS",
                         "grupo escrito sin nivel ni curso", "grupos escritos sin nivel ni curso"},
                        number, AnsiToUtf8(course_key));
                  }
                  // The group letter is the name's last byte: "1ESOB" gives "B", and an empty name
                  // gives an empty letter.
                  const std::string_view letter =
                      name.empty() ? std::string_view() : name.substr(name.size() - 1);
                  out.grupost.Append();
                  out.grupost.Set(grupost::ABREV, codes.Shorten(name));
                  // TURNO stays blank, as a new row's fields are.
                  out.grupost.Set(grupost::NIVEL, level);
                  out.grupost.Set(grupost::CURSO, course);
                  out.grupost.Set(grupost::GRUPO, letter);
                  out.grupost.Set(grupost::CLAVE, key);
                  out.grupost.Set(grupost::CLAVECURSO, course_key);
                });
}

}  // namespace tvb
