// The seven steps of an export, in the order the run calls them. Each reads its
// lists of the source document and fills its tables in the run's ExportTables;
// nothing reaches the table directory until the run puts all seven in place.
//
// A list record with fewer than two value nodes is skipped by every step but
// ExportarTramos. Every step reads the positions it needs; a position that a
// record lacks ends the run with an error naming the list, record and position.
// What a step passes over, and every code it had to shorten, goes into the
// run's report.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "export/code_list.h"
#include "export/source_list.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"
#include "text/error.h"
#include "text/findings.h"

namespace tvb {

// A map keyed by ANSI text that is looked up by views, without making a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// The tables of one export run, built in memory, and what the subjects and tasks
// steps share. Every run starts from a new, empty ExportTables.
struct ExportTables {
  TableBuilder asignomt{tables::kAsignomt};
  TableBuilder proft{tables::kProft};
  TableBuilder aulat{tables::kAulat};
  TableBuilder cursost{tables::kCursost};
  TableBuilder grupost{tables::kGrupost};
  TableBuilder asigt{tables::kAsigt};
  TableBuilder diashorast{tables::kDiashorast};

  // The list (a name the steps spell out) and the record number that gave a
  // long code, told only when another record brings the same code, and the
  // short code it was given: the assignments name a subject by the code the
  // subjects step gave it.
  struct LongCodeSource {
    std::string_view list;
    std::size_t record;
    std::string short_code;
  };
  // Long codes accepted so far by the subjects and tasks steps, case folded.
  TextMap<LongCodeSource> ListaCodigosLargos;
  // Short codes given so far to subjects and tasks: the codes of ASIGNOMT.
  CodeList ListaCodigosCortos{kSubjectAndTaskCodes, tables::kAsignomt.name};

  // For the report: records and values passed over, and codes shortened.
  Findings passed_over;
  std::vector<ShortenedCode> shortened;
};

// Calls `step(record, number)` for every record of the list `seq` that has two or
// more value nodes, in document order; `number` counts all records from 1. The
// records passed over go into `passed_over`, unless it is null (a list read a
// second time). A value of the record that the step cannot use is told with the
// list and the record it came from.
template <typename Step>
void ForEachRecord(Findings* passed_over, const SourceList& list, Step step) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SourceRecord record = list[i];
    if (record.Count() >= 2) {
      try {
        step(record, i + 1);
      } catch (RecordValueError& error) {
        error.NameRecord(list.name(), i + 1);
        throw;
      }
    } else if (passed_over != nullptr) {
      passed_over->Add({"lista " + std::string(list.name()) + ", menos de dos valores",
                        "registro pasado por alto", "registros pasados por alto"},
                       i + 1);
    }
  }
}

template <typename Step>
void ForEachRecord(Findings* passed_over, const SourceDocument& doc, std::string_view seq,
                   Step step) {
  ForEachRecord(passed_over, doc.List(seq), step);
}

void ExportarMaterias(const SourceDocument& doc, ExportTables& out);
void ExportarTareas(const SourceDocument& doc, ExportTables& out);
void ExportarProfesores(const SourceDocument& doc, ExportTables& out);
void ExportarAulas(const SourceDocument& doc, ExportTables& out);
void ExportarCursosGrupos(const SourceDocument& doc, ExportTables& out);
void ExportarAsignaciones(const SourceDocument& doc, ExportTables& out);
void ExportarTramos(const SourceDocument& doc, ExportTables& out);

}  // namespace tvb
