// The checks of the solved timetable that every import makes, and the import as
// a dry run (comprobar --importar), which makes them and writes nothing.
#include "import/timetable_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_run.h"
#include "tests/import/import_fixture.h"
#include "tests/import/small_school.h"
#include "tests/support/directory_snapshot.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::kClean;
using testing::kDocument;
using testing::Rows;
using testing::With;
using testing::WriteTable;
using Lines = std::vector<std::string>;

// Every finding of the checks as "<the first five words of its cause> -> <its codes>".
Lines FindingsOf(const TimetableChecks& checks) {
  // Findings come out in a fixed order: slot findings, then assignment findings, then teacher
  // findings. Expected lists with more than one finding must follow that order.
  Lines lines;
  for (const Findings* findings : {&checks.slots, &checks.assignments, &checks.teachers}) {
    for (const Finding& finding : findings->all()) {
      std::string codes;
      for (const std::string& code : finding.codes) codes += (codes.empty() ? "" : "; ") + code;
      // Each search starts one past the last blank found, so after five searches end sits on the
      // fifth blank and substr keeps five words. For example, "profesores con dos clases distintas
      // el mismo…" keeps "profesores con dos clases distintas". With fewer blanks, end becomes
      // npos and the whole cause is kept.
      std::size_t end = 0;
      for (int word = 0; word < 5 && end != std::string::npos; ++word) {
        end = finding.cause.what.find(' ', end + 1);
      }
      lines.push_back(finding.cause.what.substr(0, end) + " -> " + codes);
    }
  }
  return lines;
}

// The fixture sets up the small school's tables and document; each test supplies its own SOLUC
// rows through Soluc.
class TimetableChecksTest : public testing::SmallSchoolTest {};

// All cases share one fixture, and each rewrites SOLUC before importing again. Rows are counted
// from 1 in table order, so a row added after kClean's three is "fila 4". The grid holds only days
// 1 and 2 and periods 1 and 2, so day 6 and period 9 fall outside it. MATE/1A plans 2 hours, so
// one row gives "1 de 2" and three rows give "3 de 2".
TEST_F(TimetableChecksTest, EachFaultOfTheTimetableIsToldByItsCause) {
  const struct {
    const char* what;
    Rows soluc;
    Lines findings;
  } cases[] = {
      {"clean", kClean, {}},
      {"a teacher in two rooms at once",
       With(kClean, {{"AIB", "1", "1", "TUTO", "1B", "A2"}}),
       {"profesores con dos clases distintas -> AIB día 1 hora 1: MATE en A1 (fila 1) y TUTO en A2 "
        "(fila 4)"}},
      {"a room with two teachers' classes at once",
       With(kClean, {{"JPG", "1", "1", "TUTO", "1B", "A1"}}),
       {"aulas con dos clases distintas -> A1 día 1 hora 1: MATE de AIB (fila 1) y TUTO de JPG "
        "(fila "
        "4)"}},
      {"a combined class: one teacher, one subject, one room, two groups",
       With(kClean, {{"AIB", "1", "1", "MATE", "1B", "A1"}}),
       {}},
      {"two teachers of one subject and group at once are one hour",
       With(kClean, {{"JPG", "1", "1", "MATE", "1A", "A2"}}),
       {}},
      {"a split group: two subjects at once",
       With(kClean, {{"JPG", "1", "1", "TUTO", "1A", "A2"}}),
       {"grupos con dos materias distintas -> 1A día 1 hora 1: MATE de AIB (fila 1) y TUTO de JPG "
        "(fila "
        "4)"}},
      {"a day outside the grid",
       With(kClean, {{"JPG", "6", "1", "TUTO", "1B", "A2"}}),
       {"sesiones en un día que -> día 6 hora 1"}},
      {"a period outside the grid",
       With(kClean, {{"JPG", "2", "9", "TUTO", "1B", "A2"}}),
       {"sesiones en una hora que -> día 2 hora 9"}},
      {"fewer hours than planned",
       {{"AIB", "1", "1", "MATE", "1A", "A1"}, {"JPG", "1", "2", "LENG", "1B", "A2"}},
       {"materias y grupos con menos -> MATE/1A: 1 de 2"}},
      {"more hours than planned",
       With(kClean, {{"AIB", "2", "2", "MATE", "1A", "A1"}}),
       {"materias y grupos con más -> MATE/1A: 3 de 2"}},
      {"a teacher without slots, and so the hours of its subject",
       {{"AIB", "1", "1", "MATE", "1A", "A1"}, {"AIB", "2", "1", "MATE", "1A", "A1"}},
       {"materias y grupos con menos -> LENG/1B: 0 de 1",
        "profesores de PROFT sin ninguna -> JPG"}},
      {"a row passed over is no slot",
       With(kClean, {{"AIB", "0", "1", "LENG", "1A", "A2"}, {"ZZZ", "1", "1", "LENG", "1A", "A1"}}),
       {}},
  };
  // SCOPED_TRACE labels any failure with the case's description, since every case runs inside this
  // one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Soluc(c.soluc);
    EXPECT_EQ(FindingsOf(Import().checks), c.findings);
  }
}

// Every clash counts; the codes, one per clash, are listed up to twenty, then "…".
TEST_F(TimetableChecksTest, ManyClashesAreCountedAndTheFirstListed) {
  // There are 26 rows for the same teacher, day and period. Each row after the first is paired
  // with row 1 (S0), giving 25 clashes. Only twenty codes are kept, plus the closing "…", which
  // makes 21 entries; codes[19], the twentieth, is S20 at fila 21.
  Rows rows;
  for (int subject = 0; subject < 26; ++subject) {
    rows.push_back({"AIB", "1", "1", "S" + std::to_string(subject), "1A", "A1"});
  }
  Soluc(rows);
  const ImportReport report = Import();
  ASSERT_FALSE(report.checks.slots.empty());
  const Finding& clashes = report.checks.slots.all().front();
  EXPECT_TRUE(clashes.cause.what.starts_with("profesores con dos clases")) << clashes.cause.what;
  EXPECT_EQ(clashes.count, 25u);
  ASSERT_EQ(clashes.codes.size(), 21u);
  EXPECT_EQ(clashes.codes.front(), "AIB día 1 hora 1: S0 en A1 (fila 1) y S1 en A1 (fila 2)");
  EXPECT_EQ(clashes.codes[19], "AIB día 1 hora 1: S0 en A1 (fila 1) y S20 en A1 (fila 21)");
  EXPECT_EQ(clashes.codes.back(), "…");
}

TEST_F(TimetableChecksTest, ThePlacedSlotsAreTheSlotsWrittenWithTheirCodes) {
  // The added row has DIA 0 and is passed over, so only kClean's three rows are placed. s.row is
  // zero-based, which is why one is added when printing.
  Soluc(With(kClean, {{"JPG", "0", "1", "LENG", "1A", "A2"}}));
  const ImportReport report = Import();
  const PlacedTimetable& placed = report.placed;
  Lines slots;
  for (const PlacedTimetable::Slot& s : placed.slots()) {
    // s.teacher is an index into teachers(), whose entries are codes turned back into text through
    // Text, as are day, subject, group and room.
    slots.push_back(std::string(placed.Text(placed.teachers()[s.teacher])) + " fila " +
                    std::to_string(s.row + 1) + ": " + std::string(placed.Text(s.day)) + "/" +
                    std::to_string(s.period) + " " + std::string(placed.Text(s.subject)) + " " +
                    std::string(placed.Text(s.group)) + " " + std::string(placed.Text(s.room)));
  }
  EXPECT_EQ(slots, (Lines{"AIB fila 1: 1/1 MATE 1A A1", "AIB fila 2: 2/1 MATE 1A A1",
                          "JPG fila 3: 1/2 LENG 1B A2"}));
  // There are two teachers, as in PROFT, not one per distinct PROF value in SOLUC.
  EXPECT_EQ(placed.teachers().size(), 2u);
}

// A group with two subjects at once is reported as a warning: the report says the result is
// written anyway, and this single finding counts as one warning.
TEST_F(TimetableChecksTest, ChecksAreToldInTheReportAndCountedAsWarnings) {
  Soluc(With(kClean, {{"JPG", "1", "1", "TUTO", "1A", "A2"}}));
  const ImportReport report = Import();
  const std::string text = DescribeImport(report, Detail::kFull);
  EXPECT_NE(text.find("Comprobación del horario resuelto (el resultado se escribe igual):\n"
                      "AVISO: grupos con dos materias distintas el mismo día a la misma hora (es "
                      "lo normal si el grupo se desdobla): 1 sesión a la vez que otra del mismo "
                      "grupo (fila de SOLUC 4)\n"
                      "       códigos: 1A día 1 hora 1: MATE de AIB (fila 1) y TUTO de JPG (fila "
                      "4)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(WarningCount(report), 1u);
}

// The checks change nothing that is written: a timetable full of faults gives
// every slot as it is, the clashing ones too, each with its own values.
TEST_F(TimetableChecksTest, FaultsToldLeaveEverySlotInTheResult) {
  // The three added rows clash by teacher, room and group, and the last one lies off the grid.
  // They still give five findings, yet every row is written: the off-grid slot appears with empty
  // day and period values.
  Soluc(With(kClean, {{"AIB", "1", "1", "TUTO", "1B", "A2"},
                      {"JPG", "1", "1", "TUTO", "1A", "A1"},
                      {"JPG", "7", "9", "MATE", "1A", "A1"}}));
  const ImportReport report = Import();
  EXPECT_EQ(FindingsOf(report.checks).size(), 5u)
      << ::testing::PrintToString(FindingsOf(report.checks));
  EXPECT_EQ(testing::DescribeTeachers(
                *testing::ReadXmlFile(report.result).FirstElement().Child("SALIDAS")),
            (Lines{"EMP_1:E1|F1", "  TRAMO_1:156|1|I1|R1|S1|G1", "  TRAMO_2:156|2|I1|R1|S1|G1",
                   "  TRAMO_3:T-TUTO|1|I1|R2||G2", "EMP_2:E2|F2", "  TRAMO_1:156|1|I2|R2|S2|G2",
                   "  TRAMO_2:T-TUTO|1|I1|R1||G1", "  TRAMO_3:156|||R1|S1|G1"}));
}

TEST_F(TimetableChecksTest, ADryRunTellsWhatTheImportWouldAndWritesNothing) {
  // An earlier import left its result and page, which the dry run compares with.
  Soluc(kClean);
  // This first import leaves a result and a page, so the dry run has an earlier import to compare
  // against.
  Import();
  // The new rows add a TUTO slot for JPG and a row for ZZZ, a teacher not in PROFT. Only JPG is
  // reported with a new slot.
  Soluc(With(kClean, {{"JPG", "1", "1", "TUTO", "1A", "A2"}, {"ZZZ", "1", "1", "X", "1A", ""}}));
  testing::WriteFile(docs_ / "ResultadoToviracolegio.xml", "earlier result");
  // Both directories, tables included, are snapshotted before the dry run and again after it, to
  // show that the dry run writes nothing anywhere.
  const testing::Snapshot docs_before = testing::TakeSnapshot(docs_.path());
  const testing::Snapshot tables_before = testing::TakeSnapshot(tables_.path());

  const ImportReport dry = DryRun();
  EXPECT_EQ(testing::TakeSnapshot(docs_.path()), docs_before);
  EXPECT_EQ(testing::TakeSnapshot(tables_.path()), tables_before);
  EXPECT_FALSE(dry.written);
  const std::string text = DescribeImport(dry, Detail::kFull);
  EXPECT_EQ(text.find("Comprobación: nada se ha escrito. Resultado que se escribiría: "), 0u)
      << text;
  EXPECT_NE(text.find("AVISO: grupos con dos materias distintas"), std::string::npos) << text;
  EXPECT_NE(text.find("Cambios desde la importación anterior"), std::string::npos) << text;
  EXPECT_NE(text.find("  JPG: 1 sesión nueva\n"), std::string::npos) << text;

  // The import itself reports the same, once written.
  const ImportReport done = Import();
  // The real import then runs on the same inputs, and its checks, warnings, slot count, result
  // path and changes must match what the dry run reported.
  EXPECT_EQ(FindingsOf(dry.checks), FindingsOf(done.checks));
  EXPECT_EQ(WarningCount(dry), WarningCount(done));
  EXPECT_EQ(dry.slots, done.slots);
  EXPECT_EQ(dry.result, done.result);
  EXPECT_EQ(dry.changes.earlier, ResultChanges::Earlier::kCompared);
  EXPECT_EQ(dry.changes.examples, done.changes.examples);
  EXPECT_EQ(dry.changes.changed, done.changes.changed);
}

// Cases share the directories, so each one starts by removing SOLUC and restoring the document.
// The first case arranges nothing and so leaves SOLUC missing.
TEST_F(TimetableChecksTest, ADryRunFailsAsTheImportDoes) {
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"SOLUC missing", [] {}},
      {"SOLUC without AULA",
       [this] {
         // SOLUC is written with every field the other tables use except AULA.
         static constexpr FieldDef kFields[] = {{"PROF", FieldKind::kText, 4},
                                                {"DIA", FieldKind::kInteger, 0},
                                                {"HORA", FieldKind::kInteger, 0},
                                                {"ASIG", FieldKind::kText, 4},
                                                {"CODGRUPO", FieldKind::kText, 4}};
         WriteTable(tables_.path(), TableDef{"SOLUC", kFields}, {{"AIB", "1", "1", "MATE", "1A"}});
       }},
      {"a HORA that is no number on a slot",
       [this] {
         // HORA is a text field here so the second row can hold X; the first row is valid, so the
         // failure comes from a later slot.
         static constexpr FieldDef kFields[] = {
             {"PROF", FieldKind::kText, 4},     {"DIA", FieldKind::kInteger, 0},
             {"HORA", FieldKind::kText, 2},     {"ASIG", FieldKind::kText, 4},
             {"CODGRUPO", FieldKind::kText, 4}, {"AULA", FieldKind::kText, 4}};
         WriteTable(tables_.path(), TableDef{"SOLUC", kFields},
                    {{"AIB", "1", "1", "MATE", "1A", "A1"}, {"AIB", "1", "X", "MATE", "1A", "A1"}});
       }},
      {"a document without SALIDAS",
       [this] {
         // SOLUC is valid in this case, so the failure comes from the document, which has no
         // SALIDAS element.
         Soluc(kClean);
         testing::WriteFile(document_, "<SERVICIO><OTRO/></SERVICIO>");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tables_ / "SOLUC.DBF");
    testing::WriteFile(document_, kDocument);
    c.arrange();
    const testing::Snapshot docs_before = testing::TakeSnapshot(docs_.path());
    const testing::Snapshot tables_before = testing::TakeSnapshot(tables_.path());
    std::string dry_error, import_error;
    try {
      DryRun();
    } catch (const Error& e) {
      dry_error = e.what();
    }
    // The dry run must leave both directories as they were even when it fails. Its message, which
    // must not be empty, must equal the one the import gives on the same inputs.
    EXPECT_EQ(testing::TakeSnapshot(docs_.path()), docs_before);
    EXPECT_EQ(testing::TakeSnapshot(tables_.path()), tables_before);
    try {
      Import();
    } catch (const Error& e) {
      import_error = e.what();
    }
    EXPECT_FALSE(dry_error.empty());
    EXPECT_EQ(dry_error, import_error);
  }
}

TEST_F(TimetableChecksTest, ADryRunRefusesTablesAnExportLeftHalfReplaced) {
  Soluc(kClean);
  // A TRANSVB.JOURNAL file in the tables directory, even an empty one, marks tables an export left
  // half replaced. The dry run must refuse to read them and must leave the journal and the tables
  // untouched.
  testing::WriteFile(tables_ / "TRANSVB.JOURNAL", "");
  const testing::Snapshot before = testing::TakeSnapshot(tables_.path());
  try {
    DryRun();
    ADD_FAILURE() << "the dry run read tables half replaced";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find("a medio reemplazar"), std::string::npos) << e.what();
  }
  EXPECT_EQ(testing::TakeSnapshot(tables_.path()), before);
}

}  // namespace
}  // namespace tvb
