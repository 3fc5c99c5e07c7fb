/*
 * Finds the seven export tables by table name or by file name in any letter case, by upper-casing
 * the input and comparing it with each table in kExportTables.
 */
#include "tables/table_set.h"

#include "text/ansi.h"

namespace tvb::tables {

std::vector<std::string_view> ExportTableNames() {
  std::vector<std::string_view> names;
  for (const TableDef* def : kExportTables) names.push_back(def->name);
  return names;
}

const TableDef* ExportTableNamed(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  for (const TableDef* def : kExportTables) {
    // An input such as "proft" becomes "PROFT" and matches kProft, while SOLUC is never found
    // because only the export tables are searched.
    if (def->name == upper) return def;
  }
  return nullptr;
}

bool IsExportTableFile(std::string_view file) {
  const std::string upper = AsciiUpper(file);
  for (const TableDef* def : kExportTables) {
    if (upper == DataFileName(def->name) || upper == IndexFileName(def->name)) return true;
  }
  return false;
}

}  // namespace tvb::tables
