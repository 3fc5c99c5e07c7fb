// Teaching assignments: every subject is assigned to every group of its course,
// with its weekly hours, sessions pattern and task number.
#include <unordered_map>
#include <vector>

#include "export/steps.h"
#include "text/ansi.h"
#include "text/error.h"
#include "text/str_to_int.h"

namespace tvb {
namespace {

namespace grupost = tables::grupost;
namespace asigt = tables::asigt;

// What an assignment copies from its group row, as the row reads back.
struct GroupFields {
  std::string abrev, nivel, curso, grupo;
};

// The groups of each course (by CLAVECURSO as it reads back), in table order.
TextMap<std::vector<GroupFields>> GroupsByCourse(const TableBuilder& groups) {
  TextMap<std::vector<GroupFields>> by_course;
  for (std::size_t row = 0; row < groups.RowCount(); ++row) {
    by_course[groups.Text(row, grupost::CLAVECURSO)].push_back(
        {groups.Text(row, grupost::ABREV), groups.Text(row, grupost::NIVEL),
         groups.Text(row, grupost::CURSO), groups.Text(row, grupost::GRUPO)});
  }
  return by_course;
}

// Whole weekly hours from weekly minutes: m / 60 rounded up, at least 1; empty
// minutes give 1. Minutes that are not a whole number end the run.
int64_t WeeklyHours(std::string_view minutes, std::size_t record_number) {
  if (minutes.empty()) return 1;
  int64_t m = 0;
  try {
    m = StrToInt(minutes);
  } catch (const ConversionError& e) {
    throw ConversionError(e.message() + "\nSon los minutos semanales del registro " +
                              std::to_string(record_number) + " de la lista MATERIAS.",
                          "Corrija ese valor en Brivo (un número entero de minutos) y vuelva a "
                          "exportar.");
  }
  const int64_t hours = m > 0 ? (m + 59) / 60 : m / 60;  // division rounds toward zero
  return hours < 1 ? 1 : hours;
}

// n sessions of one hour: up to 13 as n ones; from 14 on, n - 13 then thirteen ones.
std::string SessionsPattern(int64_t hours) {
  if (hours <= 13) return std::string(static_cast<std::size_t>(hours), '1');
  return std::to_string(hours - 13) + std::string(13, '1');
}

std::string_view TaskNumber(std::string_view subject_name) {
  const std::string upper = AsciiUpper(subject_name);
  if (upper.find("BIBLIO") != std::string::npos) return "286";
  if (upper.find("GUARD") != std::string::npos) return "281";
  return "156";
}

}  // namespace

void ExportarAsignaciones(const SourceDocument& doc, ExportTables& out) {
  const auto groups_by_course = GroupsByCourse(out.grupost);
  // MATERIAS was walked by the subjects step, which reported what it passed over.
  ForEachRecord(nullptr, doc, "MATERIAS", [&](const SourceRecord& record, std::size_t number) {
    const std::string_view key = record.Value(0);
    const std::string_view name = record.Value(1);
    const std::string_view code = record.Value(2);
    const std::string_view course_key = record.Value(3);
    const std::string_view minutes = record.Value(4);
    const auto groups = groups_by_course.find(course_key);
    if (groups == groups_by_course.end()) {
      out.passed_over.Add({"lista MATERIAS, curso sin grupos en la lista GRUPOS",
                           "materia sin asignaciones", "materias sin asignaciones"},
                          number, AnsiToUtf8(course_key));
      return;
    }
    // The subject as the subjects step coded it, so that the solved timetable,
    // which names it by that code, finds its assignments.
    const auto accepted = out.ListaCodigosLargos.find(FoldCase(code));
    const std::string_view subject_code =
        accepted != out.ListaCodigosLargos.end() && accepted->second.list == "MATERIAS"
            ? std::string_view(accepted->second.short_code)
            : code;
    const int64_t hours = WeeklyHours(minutes, number);
    const std::string sessions = SessionsPattern(hours);
    const std::string_view task = TaskNumber(name);
    for (const GroupFields& group : groups->second) {
      out.asigt.Append();
      out.asigt.Set(asigt::CASIG, subject_code);
      out.asigt.Set(asigt::CGRUP, group.abrev);
      // CAULA and TURNO stay blank, as a new row's fields are.
      out.asigt.Set(asigt::NIVEL, group.nivel);
      out.asigt.Set(asigt::CURSO, group.curso);
      out.asigt.Set(asigt::GRUPO, group.grupo);
      out.asigt.SetNumber(asigt::HORAS, static_cast<double>(hours));
      out.asigt.Set(asigt::SESIONES, sessions);
      out.asigt.Set(asigt::CLAVE, key);
      out.asigt.Set(asigt::CLAVECURSO, course_key);
      out.asigt.Set(asigt::TAREA, task);
    }
  });
}

}  // namespace tvb
