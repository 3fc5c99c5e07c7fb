#include "import/import_run.h"

#include <new>
#include <optional>
#include <span>

#include "files/path_text.h"
#include "import/dry_run_file_system.h"
#include "import/earlier_result.h"
#include "import/first_row_index.h"
#include "import/page_from_tables.h"
#include "import/placed_slot_reader.h"
#include "import/result_document.h"
#include "import/slot_lookups.h"
#include "import/slots_record.h"
#include "import/teacher_rows.h"
#include "tables/table_directory.h"
#include "tables/table_set.h"
#include "tables/table_set_journal.h"
#include "tables/table_set_writer.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

// How the import's messages call the rows of the solved timetable.
struct RowWords {
  std::string one, many;
};
const RowWords& SolucRows() {
  static const RowWords words{"fila de " + NameOf(tables::kSoluc),
                              "filas de " + NameOf(tables::kSoluc)};
  return words;
}

// SOLUC's rows that no teacher of PROFT asked for: they reach no teacher list.
void ReportUnclaimedRows(TeacherRows& teacher_rows, Findings& left_out) {
  teacher_rows.ForEachUnclaimed([&](const std::string& prof, std::span<const std::size_t> rows) {
    for (const std::size_t row : rows) {
      left_out.Add({SolucRows().many + " cuyo profesor (" + NameOf(tables::soluc::PROF) +
                        ") no está en " + NameOf(tables::kProft),
                    "fila pasada por alto", "filas pasadas por alto"},
                   row + 1, AnsiToUtf8(prof));
    }
  });
}

// What an import that failed left as it was: the result file is written whole or
// not at all.
constexpr std::string_view kNoResultWritten =
    "No se ha escrito el documento de resultado; si había uno de antes, sigue como estaba.";

// How many rows ahead the walk asks for a row's lookup entries; for the row
// itself it asks twice as far ahead, so that the row is there when its keys are read.
constexpr std::size_t kReadAhead = 4;

// The status block, then every teacher of PROFT with the slots of its rows of
// SOLUC; and where there is an earlier result to compare with, the same in
// `written`.
void WriteTimetable(ImportTables& t, ResultDocument& result, ImportReport& report,
                    ResultSlots* written) {
  result.Status(t.proft.RowCount());

  LazyField employee(t.proft, tables::proft::X_EMPLEADO),
      post_date(t.proft, tables::proft::F_TOMAPOS), abbreviation(t.proft, tables::proft::ABREV);
  TeacherRows teacher_rows(t.soluc);
  SlotLookups lookups(t);
  report.placed.Reserve(t.soluc.RowCount());
  if (written) written->Reserve(t.soluc.RowCount());
  PlacedSlotReader placed(t.soluc);
  for (std::size_t teacher = 0; teacher < t.proft.RowCount(); ++teacher) {
    const std::string employee_key = employee.Text(teacher);
    result.BeginTeacher(++report.teachers, employee_key, post_date.Text(teacher));
    if (written) written->AddTeacher(employee_key);
    std::size_t slot = 0;
    const std::string teacher_code = abbreviation.Text(teacher);
    report.placed.AddTeacher(teacher_code);
    const std::span<const std::size_t> rows = teacher_rows.Of(teacher_code);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // A teacher's rows lie anywhere in the table, and so do their entries in the
      // lookups: ask for a later row early, and for its entries once it has come.
      if (i + 2 * kReadAhead < rows.size()) t.soluc.Prefetch(rows[i + 2 * kReadAhead]);
      if (i + kReadAhead < rows.size()) lookups.Prefetch(rows[i + kReadAhead]);
      if (!lookups.IsSlot(rows[i])) {
        report.left_out.Add({SolucRows().many + " con " + NameOf(tables::soluc::DIA) + " 0 o vacío",
                             "fila pasada por alto", "filas pasadas por alto"},
                            rows[i] + 1, AnsiToUtf8(teacher_code));
        continue;
      }
      const SlotValues values = lookups.Find(rows[i], report.unmatched);
      result.Slot(++slot, values);
      if (written) written->AddSlot(values);
      placed.Read(rows[i], report.placed);
    }
    report.slots += slot;
    report.per_teacher.push_back({AnsiToUtf8(teacher_code), slot});
    result.EndTeacher();
  }
  ReportUnclaimedRows(teacher_rows, report.left_out);
}

// The slots of the result that an earlier import of the same document wrote,
// where there is one: from its record where that still describes it, else from
// the result itself. One whose content cannot be read is told, and the import
// goes on as without it. A file that the system cannot read stops the run, as
// any failing read does: the same file is about to be replaced.
std::optional<ResultSlots> ReadEarlier(FileSystem& fs, const Path& path, ResultChanges& changes) {
  if (!fs.Exists(path)) return std::nullopt;
  changes.earlier_path = path;
  try {
    std::optional<ResultSlots> earlier = ReadSlotsRecord(fs, path);
    if (!earlier) earlier = ReadEarlierResult(fs, path);
    changes.earlier = ResultChanges::Earlier::kCompared;
    return earlier;
  } catch (const FileError&) {
    throw;
  } catch (const Error& e) {
    changes.why_unreadable = e.message();
  } catch (const std::bad_alloc&) {
    changes.why_unreadable = "No se pudo leer " + ShowPath(path) + ": memoria insuficiente.";
  }
  changes.earlier = ResultChanges::Earlier::kUnreadable;
  return std::nullopt;
}

// How the report names each teacher list written: by its teacher's ABREV.
std::vector<std::string> TeacherNames(const ImportReport& report) {
  std::vector<std::string> names;
  names.reserve(report.per_teacher.size());
  for (const TeacherSlots& teacher : report.per_teacher) names.push_back(teacher.teacher);
  return names;
}

// A dry run repairs nothing, so it cannot read tables that an export killed half
// way left mixed: it stops, as it cannot tell what the import would read.
void RefusePendingReplacement(FileSystem& fs, const Path& tables) {
  if (!FindIgnoringCase(fs, tables, kJournalName)) return;
  throw Error("Las tablas de " + ShowPath(tables) +
                  " están a medio reemplazar por una exportación que no terminó.",
              "La comprobación no cambia nada y no puede repararlas: importe de verdad (lo que "
              "las repara primero) o exporte de nuevo.");
}

// The run; ImportarDocumento tells what an error left as it was. A dry run
// (`write` false) makes the result document whole, to nowhere, and puts nothing
// in place.
ImportReport Import(FileSystem& fs, const Path& document, const Path& tables, bool write) {
  if (!fs.Exists(document)) throw MissingFileError();
  if (!fs.IsDirectory(tables)) throw NoTableDirectory(tables);
  // An export killed while it put its tables in place must not be read half done.
  if (write) {
    RepairTableDirectory(fs, tables);
  } else {
    RefusePendingReplacement(fs, tables);
  }
  ImportTables t = ImportTables::Open(fs, tables);

  ImportReport report;
  report.result = ResultPathFor(document);
  report.written = write;
  // The chosen document is read whole, then copied up to where the new SALIDAS
  // goes; the rest of it follows at Finish().
  DryRunFileSystem nowhere(fs);
  ResultDocument result(write ? fs : nowhere, document, report.result);
  // The slots written are kept to compare with an earlier result, and for the
  // record that the next import reads.
  std::optional<ResultSlots> written;
  if (write || fs.Exists(report.result)) written.emplace();
  WriteTimetable(t, result, report, written ? &*written : nullptr);
  // What is no longer read goes before the checks, so that its memory serves
  // them: the chosen document once copied whole, and SOLUC, whose slots the
  // placed timetable holds.
  const Fingerprint result_fingerprint = result.Finish();
  t.soluc.Close();
  report.checks = CheckTimetable(report.placed, t.diashorast, t.asigt);
  t.asigt.Close();
  // Read once the checks are done, for the same reason; the earlier result is
  // still in place, as the new one is not until Commit().
  if (written) {
    if (std::optional<ResultSlots> earlier = ReadEarlier(fs, report.result, report.changes)) {
      report.changes = CompareResults(*earlier, *written, TeacherNames(report));
      report.changes.earlier_path = report.result;
    }
  }
  if (!write) {
    t.Close();
    return report;
  }
  // The timetables page and the record of the slots go in place before the
  // result, and back as they were when the result then cannot: the run leaves
  // all three new or all three as before.
  report.page = PagePathFor(report.result);
  AtomicFile page(fs, report.page);
  WriteTimetablePage(
      PageDataFor(report.placed, t, report.checks, report.changes, FileNameUtf8(document)),
      [&page](std::string_view bytes) { page.Write(bytes); });
  t.Close();
  AtomicFile record(fs, SlotsRecordPathFor(report.result));
  record.Write(SlotsRecordBytes(*written, result_fingerprint));
  written.reset();
  page.CommitUnsettled();
  record.CommitUnsettled();
  result.Commit();
  page.Settle();
  record.Settle();
  return report;
}

}  // namespace

Path ResultPathFor(const Path& document) {
  return document.parent_path() / PathFromUtf8("ResultadoTovira" + FileNameUtf8(document));
}

ImportReport ImportarDocumento(FileSystem& fs, const Path& document, const Path& tables) {
  return WithOutcome(kNoResultWritten, [&] { return Import(fs, document, tables, true); });
}

ImportReport ComprobarImportacion(FileSystem& fs, const Path& document, const Path& tables) {
  return WithOutcome(kNoResultWritten, [&] { return Import(fs, document, tables, false); });
}

std::string DescribeImport(const ImportReport& report, Detail detail) {
  std::string text = (report.written ? "Resultado: "
                                     : "Comprobación: nada se ha escrito. Resultado que se "
                                       "escribiría: ") +
                     ShowPath(report.result) + "\n";
  if (!report.page.empty()) {
    text += "Horarios para ver e imprimir: " + ShowPath(report.page) + "\n";
  }
  text += CountOf(report.slots, "sesión escrita", "sesiones escritas") + " para " +
          CountOf(report.teachers, "profesor", "profesores") + "\n";
  std::size_t shown = 0;
  for (const TeacherSlots& teacher : report.per_teacher) {
    if (detail == Detail::kSummary && shown++ >= kSummaryTeachers) {
      text += MoreTeachersLine(report.per_teacher.size());
      break;
    }
    text += "  " + teacher.teacher + ": " + CountOf(teacher.slots, "sesión", "sesiones") + "\n";
  }
  const RowWords& rows = SolucRows();
  text += DescribeFindings(report.left_out, {rows.one, rows.many});
  text += DescribeFindings(report.unmatched, {rows.one, rows.many});
  if (!report.left_out.empty() || !report.unmatched.empty()) {
    text += "Lo que se avisa no está, o no está entero, en el resultado; compruebe esas " +
            rows.many +
            " en Vestrano, y que el horario se resolvió con las tablas de la última "
            "exportación.\n";
  }
  text += DescribeChecks(report.checks);
  text += DescribeChanges(report.changes, detail);
  return text;
}

std::size_t WarningCount(const ImportReport& report) {
  return TotalCount(report.left_out) + TotalCount(report.unmatched) + WarningCount(report.checks) +
         WarningCount(report.changes);
}

}  // namespace tvb
