// tvb_schema: the timetable tables as the tool defines them, for the tests and
// scripts that need their names (shell, Python) without a copy of them.
//
//   tvb_schema               every field of every table, one a line:
//                            TABLE FIELD TYPE LENGTH DECIMALS, the dBase type,
//                            length and decimals as the export writes them; the
//                            seven tables of an export in the order it replaces
//                            them, then SOLUC
//   tvb_schema --exportadas  the seven tables of an export, one a line, in that order
#include <cstdio>
#include <string>
#include <string_view>

#include "tables/internal/field_value.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"

namespace {

constexpr const char* kUsage =
    "Uso: tvb_schema [--exportadas]\n"
    "Sin argumentos escribe cada campo de cada tabla, uno por línea:\n"
    "  TABLA CAMPO TIPO LONGITUD DECIMALES\n"
    "(las siete tablas de la exportación en el orden en que se sustituyen, y el horario\n"
    "resuelto).\n"
    "--exportadas  solo los nombres de las siete tablas de la exportación, uno por línea.\n";

void PrintFields() {
  for (const tvb::TableDef* table : tvb::tables::kAllTables) {
    for (const tvb::FieldDef& field : table->fields) {
      const tvb::dbf::FieldLayout layout = tvb::WrittenLayout(field);
      const std::string line = tvb::NameOf(*table) + " " + layout.name + " " + layout.type + " " +
                               std::to_string(layout.length) + " " +
                               std::to_string(layout.decimals) + "\n";
      std::fputs(line.c_str(), stdout);
    }
  }
}

void PrintExportTables() {
  for (std::string_view name : tvb::tables::ExportTableNames()) {
    std::fputs((std::string(name) + "\n").c_str(), stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view option = argc == 2 ? argv[1] : "";
  if (argc == 1) {
    PrintFields();
  } else if (option == "--exportadas") {
    PrintExportTables();
  } else if (option == "--help") {
    std::fputs(kUsage, stdout);
  } else {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
