/*
 * Picks the advice that follows an error about a table, by which table is at fault and whether it
 * is missing or otherwise unusable. SOLUC is advised to be solved again, any table that
 * tables::ExportTableNamed knows is advised to be exported again, and any other table falls back
 * to a general line.
 */
#include "tables/internal/table_advice.h"

#include "tables/table_set.h"
#include "text/ansi.h"

namespace tvb {

std::string TableAdvice(std::string_view table, TableTrouble trouble) {
  // The name is compared in upper case, so "soluc" or "Soluc" from a directory listing also
  // matches; SOLUC is checked before the export tables, so its own advice comes first.
  if (AsciiUpper(table) == tables::kSoluc.name) {
    const std::string soluc = NameOf(tables::kSoluc);
    return trouble == TableTrouble::kMissing
               ? "Vestrano escribe " + soluc +
                     " al resolver el horario: resuélvalo en Vestrano y vuelva a importar."
               : soluc +
                     " la escribe Vestrano: vuelva a resolver el horario en Vestrano, o "
                     "recupere " +
                     DataFileName(soluc) + " de una copia de seguridad, y vuelva a importar.";
  }
  if (tables::ExportTableNamed(table) != nullptr) {
    return trouble == TableTrouble::kMissing
               ? "Exporte primero el documento de Brivo (la exportación escribe las siete tablas "
                 "que lee la importación) y vuelva a importar."
               : "Exporte de nuevo el documento de Brivo (la exportación vuelve a escribir las "
                 "siete tablas) y vuelva a importar.";
  }
  // Any table that neither test recognises, whatever the trouble, gets this one line.
  return "Avise al responsable de informática.";
}

}  // namespace tvb
