/*
 * Runs the export of a source document into the seven tables, for real or as a dry run, and
 * describes the outcome. ExportarDocumento and ComprobarDocumento both load and check the
 * document, then run the same steps into one ExportTables. Only ExportarDocumento turns the built
 * tables into files and hands them to TableSetWriter in one Replace call. ReportOf then moves the
 * shortened codes and findings from the steps into the report that DescribeExport and WarningCount
 * read.
 */
#include "export/export_run.h"

#include <cstdio>
#include <map>

#include "export/steps.h"
#include "tables/table_directory.h"
#include "tables/table_set.h"
#include "tables/table_set_writer.h"
#include "text/error.h"

namespace tvb {
namespace {

// Codes per list that the summary shows.
constexpr std::size_t kSummaryCodes = 10;

// The seven tables in the order the export replaces them.
std::vector<const TableBuilder*> InOrder(const ExportTables& t) {
  return {&t.asignomt, &t.proft, &t.aulat, &t.cursost, &t.grupost, &t.asigt, &t.diashorast};
}

// A document of another kind, with none of the lists the export reads, would
// replace every table with an empty one.
void RequireSomeSourceList(const SourceDocument& doc) {
  std::string names;
  for (std::string_view seq : kSourceListNames) {
    // One list found is enough. names only matters when none is found, by which time it holds
    // every name, separated by commas.
    if (doc.HoldsList(seq)) return;
    names.append(names.empty() ? "" : ", ").append(seq);
  }
  throw Error("El documento " + ShowPath(doc.path()) +
                  " no tiene ninguna de las listas que se exportan (" + names +
                  ", bajo /SERVICIO/SALIDAS): no parece un documento de Brivo para Vestrano.",
              "Elija el documento que Brivo prepara para Vestrano, o vuelva a obtenerlo de "
              "Brivo, y vuelva a exportar.");
}

// The document lives only during the run that loaded it.
SourceDocument LoadDocument(FileSystem& fs, const Path& document) {
  // Checked before loading so that a missing document raises MissingFileError, a type of its own,
  // rather than a load failure.
  if (!fs.Exists(document)) throw MissingFileError();
  SourceDocument doc = SourceDocument::Load(fs, document);
  RequireSomeSourceList(doc);
  return doc;
}

void RunSteps(const SourceDocument& doc, ExportTables& built) {
  // Order matters: assignments read the groups written by the courses-and-groups step and the
  // subject codes kept by the subjects step.
  ExportarMaterias(doc, built);
  ExportarTareas(doc, built);
  ExportarProfesores(doc, built);
  ExportarAulas(doc, built);
  ExportarCursosGrupos(doc, built);
  ExportarAsignaciones(doc, built);
  ExportarTramos(doc, built);
}

ExportReport ReportOf(ExportTables& built, const Path& tables, bool written) {
  ExportReport report;
  report.table_directory = tables;
  report.written = written;
  for (const TableBuilder* table : InOrder(built)) {
    report.tables.push_back({table->def().name, table->RowCount()});
  }
  // Moves out of built, so ReportOf must be the last use of those lists.
  report.shortened = std::move(built.shortened);
  report.passed_over = std::move(built.passed_over);
  return report;
}

std::string DescribeShortened(const std::vector<ShortenedCode>& shortened, Detail detail) {
  if (shortened.empty()) return "";
  std::string text = "Códigos cambiados porque el que les correspondía ya lo tenía otro valor:\n";
  // The codes of each list, by its name; a list's codes come one after another.
  std::map<std::string_view, std::size_t> per_list;
  auto list = per_list.end();
  for (const ShortenedCode& c : shortened) {
    // The cached iterator skips a map lookup while one list's codes follow each other. Each count
    // totals the whole list even when the summary skips lines.
    if (list == per_list.end() || list->first != c.list) list = per_list.try_emplace(c.list).first;
    if (list->second++ >= kSummaryCodes && detail == Detail::kSummary) continue;
    text.append("  ").append(c.list).append(": «").append(c.value).append("» → ").append(c.code);
    text.append(" (").append(c.taken).append(" ya estaba dado)\n");
  }
  for (const auto& [name, count] : per_list) {
    // With 13 codes in GRUPOS, the summary shows ten lines and then "3 códigos más".
    if (detail == Detail::kSummary && count > kSummaryCodes) {
      text.append("  ")
          .append(name)
          .append(": ")
          .append(CountOf(count - kSummaryCodes, "código más", "códigos más"))
          .append(" (el informe completo los trae todos)\n");
    }
  }
  return text;
}

}  // namespace

ExportReport ExportarDocumento(FileSystem& fs, const Path& document, const Path& tables) {
  return WithOutcome(kNoTableChanged, [&] {
    const SourceDocument doc = LoadDocument(fs, document);
    TableSetWriter writer(fs, tables, tables::ExportTableNames());

    ExportTables built;
    RunSteps(doc, built);

    // One date for all seven headers.
    const auto today = Today();
    std::vector<std::string> headers;
    std::vector<NewTable> files;
    // Sized for every table, so headers never reallocates while files takes its entries from
    // headers.back().
    headers.reserve(std::size(tables::kExportTables));
    for (const TableBuilder* table : InOrder(built)) {
      headers.push_back(table->Header(today));
      files.push_back(
          {table->def().name, {headers.back(), table->Records(), TableBuilder::kFileEnd}});
    }
    writer.Replace(files);
    return ReportOf(built, tables, true);
  });
}

ExportReport ComprobarDocumento(FileSystem& fs, const Path& document, const Path& tables) {
  return WithOutcome(kNoTableChanged, [&] {
    const SourceDocument doc = LoadDocument(fs, document);
    // A dry run writes nothing but still fails when the table directory does not exist.
    if (!fs.IsDirectory(tables)) throw NoTableDirectory(tables);
    ExportTables built;
    RunSteps(doc, built);
    return ReportOf(built, tables, false);
  });
}

std::string DescribeExport(const ExportReport& report, Detail detail) {
  std::string text =
      (report.written ? "Tablas escritas en "
                      : "Comprobación: nada se ha escrito. Tablas que se escribirían en ") +
      ShowPath(report.table_directory) + ":\n";
  for (const TableReport& table : report.tables) {
    char line[64];
    // The name is padded to ten columns and the row count right-aligned in eight, with "fila" only
    // for exactly one row.
    std::snprintf(line, sizeof line, "  %-10s %8zu %s\n", std::string(table.table).c_str(),
                  table.rows, table.rows == 1 ? "fila" : "filas");
    text += line;
  }
  text += DescribeShortened(report.shortened, detail);
  text += DescribeFindings(report.passed_over, kRecords);
  if (!report.passed_over.empty()) {
    text +=
        "Lo que se avisa no está, o no está entero, en las tablas; si hace falta, corríjalo en "
        "Brivo y vuelva a exportar.\n";
  }
  return text;
}

std::size_t WarningCount(const ExportReport& report) {
  return report.shortened.size() + TotalCount(report.passed_over);
}

}  // namespace tvb
