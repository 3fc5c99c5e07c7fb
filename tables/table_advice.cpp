#include "tables/table_advice.h"

#include "tables/table_set.h"
#include "text/ansi.h"

namespace tvb {
namespace {

bool IsExportTable(std::string_view table) {
  const std::string upper = AsciiUpper(table);
  for (const TableDef* def : tables::kExportTables) {
    if (def->name == upper) return true;
  }
  return false;
}

}  // namespace

std::string TableAdvice(std::string_view table, TableTrouble trouble) {
  if (AsciiUpper(table) == tables::kSoluc.name) {
    return trouble == TableTrouble::kMissing
               ? "Vestrano escribe SOLUC al resolver el horario: resuélvalo en Vestrano y vuelva "
                 "a importar."
               : "SOLUC la escribe Vestrano: vuelva a resolver el horario en Vestrano, o recupere "
                 "SOLUC.DBF de una copia de seguridad, y vuelva a importar.";
  }
  if (IsExportTable(table)) {
    return trouble == TableTrouble::kMissing
               ? "Exporte primero el documento de Brivo (la exportación escribe las siete tablas "
                 "que lee la importación) y vuelva a importar."
               : "Exporte de nuevo el documento de Brivo (la exportación vuelve a escribir las "
                 "siete tablas) y vuelva a importar.";
  }
  return "Avise al responsable de informática.";
}

}  // namespace tvb
