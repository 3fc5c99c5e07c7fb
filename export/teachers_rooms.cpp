// Teachers and rooms: one row per record, each with a short code unique within
// its own table.
#include "export/steps.h"

namespace tvb {

// Fills proft with one row per PROFESORES record, reading fields 0 to 3 as employee, post date,
// name and abbreviation. Only the abbreviation passes through codes.Shorten. The other fields are
// copied as read.
void ExportarProfesores(const SourceDocument& doc, ExportTables& out) {
  namespace proft = tables::proft;
  CodeList codes(kTeacherCodes, tables::kProft.name);
  codes.ReportShortened(&out.shortened, "PROFESORES");
  ForEachRecord(&out.passed_over, doc, "PROFESORES", [&](const SourceRecord& record, std::size_t) {
    const std::string_view employee = record.Value(0);
    const std::string_view post_date = record.Value(1);
    const std::string_view name = record.Value(2);
    const std::string_view abbreviation = record.Value(3);
    // A new row is appended first, and the Set calls that follow fill it.
    out.proft.Append();
    out.proft.Set(proft::ABREV, codes.Shorten(abbreviation));
    out.proft.Set(proft::NOMBRE, name);
    out.proft.Set(proft::X_EMPLEADO, employee);
    out.proft.Set(proft::F_TOMAPOS, post_date);
  });
}

// Fills aulat with one row per AULAS record, reading fields 0 to 2 as key, name and abbreviation.
void ExportarAulas(const SourceDocument& doc, ExportTables& out) {
  namespace aulat = tables::aulat;
  CodeList codes(kRoomCodes, tables::kAulat.name);
  codes.ReportShortened(&out.shortened, "AULAS");
  ForEachRecord(&out.passed_over, doc, "AULAS", [&](const SourceRecord& record, std::size_t) {
    const std::string_view key = record.Value(0);
    const std::string_view name = record.Value(1);
    const std::string_view abbreviation = record.Value(2);
    // A room without abbreviation is coded from its room key.
    const std::string code = codes.Shorten(abbreviation.empty() ? key : abbreviation);
    out.aulat.Append();
    out.aulat.Set(aulat::ABREV, code);
    out.aulat.Set(aulat::NOMBRE, name);
    // The room key is stored whole in DEPCENTRO, even when ABREV was shortened from that same key.
    out.aulat.Set(aulat::DEPCENTRO, key);
  });
}

}  // namespace tvb
