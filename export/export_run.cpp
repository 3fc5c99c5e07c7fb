#include "export/export_run.h"

#include "export/steps.h"
#include "tables/table_set.h"
#include "tables/table_set_writer.h"
#include "text/error.h"

namespace tvb {
namespace {

std::vector<std::string_view> ExportTableNames() {
  std::vector<std::string_view> names;
  for (const TableDef* def : tables::kExportTables) names.push_back(def->name);
  return names;
}

// The seven tables in the order the export replaces them.
std::vector<const TableBuilder*> InOrder(const ExportTables& t) {
  return {&t.asignomt, &t.proft, &t.aulat, &t.cursost, &t.grupost, &t.asigt, &t.diashorast};
}

// A document of another kind, with none of the lists the export reads, would
// replace every table with an empty one.
void RequireSomeSourceList(const xml::Document& doc) {
  std::string names;
  for (std::string_view seq : xml::kSourceListNames) {
    if (doc.HoldsList(seq)) return;
    names.append(names.empty() ? "" : ", ").append(seq);
  }
  throw Error("El documento " + ShowPath(doc.path()) +
              " no tiene ninguna de las listas que se exportan (" + names +
              ", bajo /SERVICIO/SALIDAS): no parece un documento de Brivo para Vestrano; "
              "no se ha cambiado ninguna tabla");
}

}  // namespace

ExportReport ExportarDocumento(FileSystem& fs, const Path& document, const Path& tables) {
  if (!fs.Exists(document)) throw MissingFileError();
  auto doc = std::make_shared<const xml::Document>(xml::Document::Load(fs, document));
  RequireSomeSourceList(*doc);
  TableSetWriter writer(fs, tables, ExportTableNames());

  ExportTables built;
  ExportarMaterias(*doc, built);
  ExportarTareas(*doc, built);
  ExportarProfesores(*doc, built);
  ExportarAulas(*doc, built);
  ExportarCursosGrupos(*doc, built);
  ExportarAsignaciones(*doc, built);
  ExportarTramos(*doc, built);

  const auto today = Today();
  std::vector<std::string> headers;
  std::vector<NewTable> files;
  ExportReport report;
  headers.reserve(std::size(tables::kExportTables));
  for (const TableBuilder* table : InOrder(built)) {
    headers.push_back(table->Header(today));
    files.push_back(
        {table->def().name, {headers.back(), table->Records(), TableBuilder::kFileEnd}});
    report.tables.push_back({table->def().name, table->RowCount()});
  }
  writer.Replace(files);
  report.document = std::move(doc);
  return report;
}

}  // namespace tvb
