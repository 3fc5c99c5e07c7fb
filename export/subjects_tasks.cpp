// Subjects and tasks share ASIGNOMT and one space of short codes: a task is
// tested against every subject's long and short code.
#include "export/steps.h"
#include "text/ansi.h"

namespace tvb {
namespace {

namespace asignomt = tables::asignomt;

// Accepts a long code once, without regard to letter case, and gives its entry;
// a code already taken passes its record over, naming the record that took it,
// and gives none.
ExportTables::LongCodeSource* AcceptLongCode(ExportTables& out, std::string_view code,
                                             std::string_view list, std::size_t number) {
  const auto [taken, accepted] = out.ListaCodigosLargos.try_emplace(
      FoldCase(code), ExportTables::LongCodeSource{list, number, {}});
  if (!accepted) {
    const ExportTables::LongCodeSource& source = taken->second;
    out.passed_over.Add({"lista " + std::string(list) + ", código largo ya usado",
                         "registro pasado por alto", "registros pasados por alto"},
                        number,
                        AnsiToUtf8(code) + " (ya en " + std::string(source.list) + ", registro " +
                            std::to_string(source.record) + ")");
  }
  return accepted ? &taken->second : nullptr;
}

}  // namespace

void ExportarMaterias(const SourceDocument& doc, ExportTables& out) {
  const SourceList subjects = doc.List("MATERIAS");
  // Room for every subject at once: these sets would otherwise be rebuilt as they grow.
  out.ListaCodigosLargos.reserve(subjects.size());
  out.ListaCodigosCortos.Reserve(subjects.size());
  out.ListaCodigosCortos.ReportShortened(&out.shortened, "MATERIAS");
  ForEachRecord(&out.passed_over, subjects, [&](const SourceRecord& record, std::size_t number) {
    const std::string_view name = record.Value(1);
    const std::string_view code = record.Value(2);
    ExportTables::LongCodeSource* const accepted = AcceptLongCode(out, code, "MATERIAS", number);
    if (accepted == nullptr) return;
    accepted->short_code = out.ListaCodigosCortos.Shorten(code);
    out.asignomt.Append();
    out.asignomt.Set(asignomt::COD, accepted->short_code);
    out.asignomt.Set(asignomt::CODLARGO, code);
    out.asignomt.Set(asignomt::NOMBRE, name);
  });
}

void ExportarTareas(const SourceDocument& doc, ExportTables& out) {
  out.ListaCodigosCortos.ReportShortened(&out.shortened, "TAREAS");
  ForEachRecord(&out.passed_over, doc, "TAREAS",
                [&](const SourceRecord& record, std::size_t number) {
                  const std::string_view name = record.Value(1);
                  const std::string_view code = record.Value(2);
                  const std::string_view key = record.Value(0);
                  if (AcceptLongCode(out, code, "TAREAS", number) == nullptr) return;
                  out.asignomt.Append();
                  out.asignomt.Set(asignomt::COD, out.ListaCodigosCortos.Shorten(code));
                  out.asignomt.Set(asignomt::CODLARGO, code);
                  out.asignomt.Set(asignomt::NOMBRE, name);
                  out.asignomt.Set(asignomt::CODTAREA, key);
                });
}

}  // namespace tvb
