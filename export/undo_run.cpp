/*
 * Undoes the last export by restoring the table set kept beside the tables, then turns the outcome
 * into text for the user. DeshacerExportacion runs the restore through WithOutcome with
 * kNoTableChanged. DescribeUndo words the report it returns.
 */
#include "export/undo_run.h"

#include <algorithm>

#include "tables/table_set.h"
#include "tables/table_set_writer.h"
#include "text/error.h"

namespace tvb {

UndoReport DeshacerExportacion(FileSystem& fs, const Path& tables) {
  return WithOutcome(kNoTableChanged, [&] {
    TableSetWriter writer(fs, tables, tables::ExportTableNames());
    UndoReport report{writer.RestoreKept()};
    // Sorted by name, so the text lists the restored tables in a fixed order whatever order
    // RestoreKept returns them in.
    std::sort(report.put_back.begin(), report.put_back.end());
    return report;
  });
}

std::string DescribeUndo(const UndoReport& report, const Path& tables) {
  std::string text = "Exportación deshecha en " + ShowPath(tables) + ".\n";
  if (report.put_back.empty()) {
    text += "Antes de ella no había tablas: se han quitado las que escribió.\n";
  } else {
    text += "Tablas puestas de nuevo como estaban:\n";
    for (const std::string& name : report.put_back) text += "  " + name + "\n";
  }
  text += "Las tablas que había se han guardado: otro «transvb deshacer» las vuelve a poner.\n";
  return text;
}

}  // namespace tvb
