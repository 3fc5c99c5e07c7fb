/*
 * Runs the import end to end against real files. SetUp writes PROFT, ASIGT, ASIGNOMT, DIASHORAST,
 * AULAT, GRUPOST and CURSOST into one temporary directory and a minimal document into another, and
 * each test then adds its own SOLUC rows before calling Import. The result document is read back
 * and its teacher and slot lists are flattened by DescribeTeachers into "seq:value|value" lines,
 * so whole timetables compare as vectors of strings. Failing runs go through ExpectFailure, which
 * seeds an earlier result and checks that the run leaves it untouched, leaves no temporary file
 * and explains itself in three parts.
 */
#include "import/import_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/import/import_fixture.h"
#include "tests/support/directory_snapshot.h"
#include "tests/tables/dbf_bytes.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::DescribeTeachers;
using testing::WriteTable;
using Lines = std::vector<std::string>;

// The smallest document the import fills: a root with a version attribute and SALIDAS between
// ANTES and DESPUES. Its one listasal does not survive: the expected results show only the status
// block and teacher lists under SALIDAS.
constexpr const char* kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SERVICIO version=\"2\"><ANTES>a</ANTES><SALIDAS><listasal seq=\"MATERIAS\"/></SALIDAS>"
    "<DESPUES>d</DESPUES></SERVICIO>\n";

// A solved timetable whose DIA is a text field, as a careless program might write it.
constexpr FieldDef kTextDayFields[] = {
    {"PROF", FieldKind::kText, 4},     {"DIA", FieldKind::kText, 2},
    {"HORA", FieldKind::kInteger, 0},  {"ASIG", FieldKind::kText, 4},
    {"CODGRUPO", FieldKind::kText, 4}, {"AULA", FieldKind::kText, 4}};
// Because DIA is text here, a day can hold something that is no number. "L" stops the run naming
// DIA, while blanks read as 0.
constexpr TableDef kSolucWithTextDay{"SOLUC", kTextDayFields};

// DIA and HORA are both text, so blank and space-only values can be tried in each.
constexpr FieldDef kTextDayAndHourFields[] = {
    {"PROF", FieldKind::kText, 4},     {"DIA", FieldKind::kText, 2},
    {"HORA", FieldKind::kText, 2},     {"ASIG", FieldKind::kText, 4},
    {"CODGRUPO", FieldKind::kText, 4}, {"AULA", FieldKind::kText, 4}};
constexpr TableDef kSolucWithTextDayAndHour{"SOLUC", kTextDayAndHourFields};

// Each test gets fresh temporary directories: docs_ holds the document and the result written
// beside it, and tables_ holds every table the import reads.
class ImportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from this document; tests that need another shape overwrite it afterwards.
    testing::WriteFile(document_, kDocument);
    // A small timetable directory: two teachers, their assignments and the grid.
    WriteTable(tables_.path(), tables::kProft,
               {{"MGAR",
                 "Mar\xED"
                 "a",
                 "", "", "E1", "01/09/2020"},
                {"L'FO",
                 "Luc\xED"
                 "a",
                 "", "", "E2", "F2"},
                {"NADA", "Sin horas", "", "", "E3", "F3"}});
    // The two MATE/1ESO rows check that the first one, with S1 and task 156, wins over S1-DUP/999.
    // GUAR has a blank last field, so its slot takes T-GUARDIA from ASIGNOMT. Lowercase "mate"
    // with 777 matches only a SOLUC subject written the same way.
    WriteTable(tables_.path(), tables::kAsigt,
               {{"MATE", "", "1ESO", "", "", "", "", "", "4", "1111", "S1", "C1", "156"},
                {"MATE", "", "1ESO", "", "", "", "", "", "4", "1111", "S1-DUP", "C1", "999"},
                {"GUAR", "", "1ESO", "", "", "", "", "", "1", "1", "S2", "C1", ""},
                {"mate", "", "1ESO", "", "", "", "", "", "1", "1", "S3", "C1", "777"}});
    // REUN appears twice; a slot without an assignment gets the first key, T-REUNION.
    WriteTable(tables_.path(), tables::kAsignomt,
               {{"MATE", "MATE1", "Matem\xE1ticas", "", ""},
                {"GUAR", "GUAR1", "Guardia", "", "T-GUARDIA"},
                {"REUN", "REUN", "Reuni\xF3n", "", "T-REUNION"},
                {"REUN", "REUN2", "Otra", "", "T-OTRA"}});
    // The name is split after \xE9 because a hex escape takes every hex digit that follows it, and
    // "c" would otherwise join the escape. Only day 1 period 1 (I1) and day 1 period 12 (I12)
    // exist, so for example day 1 period 2 or day 7 period 7 finds nothing.
    WriteTable(tables_.path(), tables::kDiashorast,
               {{"11", "I1", "1", "", "1", "Primera", "08:30", "09:25", "55"},
                {"112", "I12", "1", "", "12",
                 "Duod\xE9"
                 "cima",
                 "18:00", "19:00", "60"}});
    // A slot in room AULA gets R1, the key of the first of the two rows.
    WriteTable(tables_.path(), tables::kAulat,
               {{"AULA", "Aula", "", "", "R1"}, {"AULA", "Otra", "", "", "R-DUP"}});
    // Every slot whose group is 1ESO ends with G1.
    WriteTable(tables_.path(), tables::kGrupost, {{"1ESO", "", "ESO", "1", "A", "G1", "C1"}});
    // CURSOST must be present; one failure case deletes it to see the run stop.
    WriteTable(tables_.path(), tables::kCursost, {{"", "", "ESO", "1", "C1"}});
  }
  // SOLUC is left to each test, since its rows are what the tests vary. `file` lets one test store
  // it under another letter case.
  void Soluc(const std::vector<std::vector<std::string>>& rows, const std::string& file = "") {
    WriteTable(tables_.path(), tables::kSoluc, rows, file);
  }
  // Throws Error on failure, which ExpectFailure and the EXPECT_THROW checks rely on.
  ImportReport Import() { return ImportarDocumento(RealFileSystem(), document_, tables_.path()); }
  testing::ReadNode Result() { return testing::ReadXmlFile(result_); }
  // Runs the import expecting failure: no result file, an earlier one intact,
  // no temporary left beside it.
  std::string ExpectFailure() {
    // Seeded so that a failing run can be shown to leave an earlier result exactly as it was.
    testing::WriteFile(result_, "earlier result");
    try {
      Import();
      // Reaching this line means no Error was thrown.
      ADD_FAILURE() << "the import succeeded";
    } catch (const Error& e) {
      EXPECT_EQ(testing::ReadFile(result_), "earlier result");
      EXPECT_EQ(testing::CountTemporaries(docs_.path()), 0);
      // What happened, that no result was written, then what to do.
      EXPECT_EQ(std::string(e.what()), e.message() +
                                           "\nNo se ha escrito el documento de resultado; si "
                                           "había uno de antes, sigue como estaba.\n" +
                                           e.advice());
      // what() ends with the advice, so an empty advice would leave the user with no step to take.
      EXPECT_FALSE(e.advice().empty()) << e.what();
      // Returned so each caller can search it for the table, field or file it expects to be named.
      return e.what();
    }
    // Reached only after ADD_FAILURE; callers searching this empty text fail as well.
    return "";
  }

  testing::TempDir docs_;
  testing::TempDir tables_;
  std::filesystem::path document_ = docs_ / "horario.xml";
  // The result name puts a prefix before the document's file name in the same directory, as the
  // next test checks.
  std::filesystem::path result_ = docs_ / "ResultadoTovirahorario.xml";
};

TEST_F(ImportRunTest, ResultFileLiesBesideTheChosenFile) {
  // The directory and the letter case of both name and extension stay as they were.
  EXPECT_EQ(ResultPathFor("/datos/horario.xml"), "/datos/ResultadoTovirahorario.xml");
  EXPECT_EQ(ResultPathFor("/datos/Horario.XML"), "/datos/ResultadoToviraHorario.XML");
}

// Rows 2 and 3 (day 0 or blank) and row 8 (unknown teacher) are skipped, which leaves 5 slots:
// four for MGAR (rows 1, 5, 6, 7) and one for L'FO. NADA still counts among the 3 teachers without
// any slot.
TEST_F(ImportRunTest, EverySlotInTheManagementSystemsKeys) {
  Soluc({{"MGAR", "1", "1", "MATE", "1ESO", "AULA"},  // first assignment and room rows win
         {"MGAR", "0", "3", "MATE", "1ESO", "AULA"},  // day 0: no slot, no number
         {"MGAR", "", "3", "MATE", "1ESO", "AULA"},   // empty day reads 0
         {"L'FO", "1", "12", "GUAR", "1ESO", ""},     // blank task number: the task's key
         {"MGAR", "1", "2", "REUN", "", ""},          // no assignment: the task's key, first row
         {"MGAR", "7", "7", "XXXX", "ZZZZ", "NADA"},  // nothing matches
         {"MGAR", "1", "1", "Mate", "1ESO", "aula"},  // letter case counts
         {"OTRO", "1", "1", "MATE", "1ESO", "AULA"}});
  const ImportReport report = Import();
  EXPECT_EQ(report.teachers, 3u);
  EXPECT_EQ(report.slots, 5u);
  EXPECT_EQ(report.result, result_);
  std::vector<std::string> per_teacher;
  for (const TeacherSlots& t : report.per_teacher) {
    per_teacher.push_back(t.teacher + " " + std::to_string(t.slots));
  }
  // Teachers follow PROFT order, including a zero entry for a teacher with no rows.
  EXPECT_EQ(per_teacher, (std::vector<std::string>{"MGAR 4", "L'FO 1", "NADA 0"}));
  // Each warning names its SOLUC rows by 1-based position and lists the codes that failed to
  // match. One row can appear in several warnings: row 6 is in four.
  const std::string text = DescribeImport(report, Detail::kFull);
  for (const char* line : {
           "5 sesiones escritas para 3 profesores\n",
           "  MGAR: 4 sesiones\n",
           "AVISO: filas de SOLUC con DIA 0 o vacío: 2 filas pasadas por alto (filas de SOLUC 2, "
           "3)\n       códigos: MGAR\n",
           "AVISO: filas de SOLUC cuyo profesor (PROF) no está en PROFT: 1 fila pasada por alto "
           "(fila de SOLUC 8)\n       códigos: OTRO\n",
           "AVISO: sesiones con una materia y grupo que no están en ASIGT ni en ASIGNOMT: 2 "
           "sesiones escritas sin materia ni actividad (filas de SOLUC 6, 7)\n"
           "       códigos: XXXX/ZZZZ, Mate/1ESO\n",
           "AVISO: sesiones con un día y hora que no están en DIASHORAST: 2 sesiones escritas sin "
           "día ni tramo horario (filas de SOLUC 5, 6)\n       códigos: día 1 hora 2, día 7 hora "
           "7\n",
           "AVISO: sesiones con un aula que no está en AULAT: 2 sesiones escritas sin aula (filas "
           "de SOLUC 6, 7)\n       códigos: NADA, aula\n",
           "AVISO: sesiones con un grupo que no está en GRUPOST: 1 sesión escrita sin grupo (fila "
           "de SOLUC 6)\n       códigos: ZZZZ\n",
       }) {
    // Only containment is checked, so this test does not fix the order of the warnings.
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }

  const testing::ReadNode doc = Result();
  const testing::ReadNode& root = doc.FirstElement();
  Lines children;
  for (const testing::ReadNode* child : root.Elements()) children.push_back(child->name);
  // SALIDAS comes out after DESPUES, although the document had it between ANTES and DESPUES.
  EXPECT_EQ(children, (Lines{"ANTES", "DESPUES", "SALIDAS"}));
  EXPECT_EQ(root.Attribute("version"), "2");
  const testing::ReadNode& salidas = *root.Child("SALIDAS");
  // The status block's third value equals the number of teacher lists: 3 here, and 0 when PROFT is
  // empty.
  EXPECT_EQ(testing::Describe(*salidas.Child("ERROR")), ":0|Servicio finalizado Correctamente|3");
  // Slot values run activity, day, period key, room key, subject key and group key, as the dato
  // names below show. TRAMO_2 (row 5) keeps only its activity because day 1 period 2 is not in
  // DIASHORAST. TRAMO_4 (row 7) keeps day, period and group, since only its subject and room
  // differ in case.
  EXPECT_EQ(DescribeTeachers(salidas),
            (Lines{"EMP_1:E1|01/09/2020", "  TRAMO_1:156|1|I1|R1|S1|G1", "  TRAMO_2:T-REUNION|||||",
                   "  TRAMO_3:|||||", "  TRAMO_4:|1|I1|||G1", "EMP_2:E2|F2",
                   "  TRAMO_1:T-GUARDIA|1|I12||S2|G1", "EMP_3:E3|F3"}));
  Lines names;
  // The first listasal under SALIDAS is EMP_1, and its first listasal is TRAMO_1.
  for (const testing::ReadNode* v : salidas.Child("listasal")->Child("listasal")->Elements()) {
    names.push_back(v->Attribute("dato"));
  }
  EXPECT_EQ(names, (Lines{"X_ACTIVIDAD", "N_DIASEMANA", "X_TRAMO", "X_DEPCENTRO", "X_MATERIAOMC",
                          "X_UNIDAD"}));
}

// The walk reads a teacher's later rows ahead of time: every slot must still get
// the values of its own row, whatever rows lie between (another teacher's, day 0).
TEST_F(ImportRunTest, EachSlotOfALongTimetableGetsItsOwnRowsValues) {
  struct Pair {
    const char* subject;
    const char* group;
    const char* values;  // X_ACTIVIDAD, then X_MATERIAOMC and X_UNIDAD
  };
  constexpr Pair kPairs[] = {{"MATE", "1ESO", "156|S1|G1"},
                             {"GUAR", "1ESO", "T-GUARDIA|S2|G1"},
                             {"REUN", "", "T-REUNION||"},
                             {"XXXX", "ZZZZ", "||"}};
  // Each entry holds DIA, HORA and the expected day and period key. Day 7 period 7 is not in
  // DIASHORAST, so both come out blank.
  constexpr std::array<std::array<const char*, 3>, 3> kPeriods = {
      {{"1", "1", "1|I1"}, {"1", "12", "1|I12"}, {"7", "7", "|"}}};
  // Each entry holds the SOLUC room and its expected key; a blank or unknown room gives a blank
  // key.
  constexpr std::array<std::array<const char*, 2>, 3> kRooms = {
      {{"AULA", "R1"}, {"", ""}, {"NADA", ""}}};
  std::vector<std::vector<std::string>> rows;
  Lines mgar{"EMP_1:E1|01/09/2020"}, lfo{"EMP_2:E2|F2"};
  // Subject pairs cycle every 8 rows, periods every 9 and rooms every 15, so the 40 rows mix their
  // combinations. Rows alternate between two teachers, so each teacher's rows have the other's in
  // between.
  for (std::size_t i = 0; i < 40; ++i) {
    const Pair& pair = kPairs[(i / 2) % 4];
    const auto& period = kPeriods[(i / 3) % 3];
    const auto& room = kRooms[(i / 5) % 3];
    // Rows 3, 10, 17, 24, 31 and 38 get day 0 and must leave no gap in either teacher's numbering.
    const bool day_zero = i % 7 == 3;
    Lines& teacher = i % 2 == 0 ? mgar : lfo;
    rows.push_back({i % 2 == 0 ? "MGAR" : "L'FO", day_zero ? "0" : period[0], period[1],
                    pair.subject, pair.group, room[0]});
    // A skipped row adds no expected line, so that teacher's next slot takes the next TRAMO
    // number.
    if (day_zero) continue;
    const std::string values = pair.values;
    const std::size_t bar = values.find('|');
    // teacher.size() already counts the EMP line, so the first slot is TRAMO_1. For i = 0 (MATE,
    // day 1 period 1, room AULA) this gives "TRAMO_1:156|1|I1|R1|S1|G1": the period and room keys
    // are placed after the activity, before the pair's other values.
    teacher.push_back("  TRAMO_" + std::to_string(teacher.size()) + ":" + values.substr(0, bar) +
                      "|" + period[2] + "|" + room[1] + values.substr(bar));
  }
  Soluc(rows);
  Import();
  Lines expected = mgar;
  expected.insert(expected.end(), lfo.begin(), lfo.end());
  // NADA comes last, as in PROFT, with no slots.
  expected.push_back("EMP_3:E3|F3");
  EXPECT_EQ(DescribeTeachers(*Result().FirstElement().Child("SALIDAS")), expected);
}

// With PROFT empty the run succeeds even though SOLUC holds a DIA that would otherwise stop it.
TEST_F(ImportRunTest, NoTeachersGivesOnlyTheStatusBlock) {
  WriteTable(tables_.path(), tables::kProft, {});
  WriteTable(tables_.path(), kSolucWithTextDay,
             {{"MGAR", "x", "1", "MATE", "1ESO", "AULA"}});  // never read
  const ImportReport report = Import();
  EXPECT_EQ(report.teachers, 0u);
  const testing::ReadNode doc = testing::ReadXmlFile(report.result);
  const testing::ReadNode& salidas = *doc.FirstElement().Child("SALIDAS");
  EXPECT_EQ(testing::Describe(*salidas.Child("ERROR")), ":0|Servicio finalizado Correctamente|0");
  // No teacher lists follow the status block.
  EXPECT_EQ(salidas.Child("listasal"), nullptr);
}

// The expected shape is X, then a SALIDAS that keeps <b/> and gains the status block and three
// teacher lists, then a SALIDAS with no children; <a/> is gone.
TEST_F(ImportRunTest, ARootWithTwoOutputsElementsFillsTheOlderOne) {
  testing::WriteFile(document_,
                     "<SERVICIO><SALIDAS><a/></SALIDAS><X/><SALIDAS><b/></SALIDAS></SERVICIO>");
  Soluc({});
  const testing::ReadNode doc = testing::ReadXmlFile(Import().result);
  Lines shape;
  for (const testing::ReadNode* child : doc.FirstElement().Elements()) {
    std::string line = child->name;
    for (const testing::ReadNode* inner : child->Elements()) line += " " + inner->name;
    shape.push_back(line);
  }
  EXPECT_EQ(shape, (Lines{"X", "SALIDAS b ERROR listasal listasal listasal", "SALIDAS"}));
}

TEST_F(ImportRunTest, FailuresWriteNoResultAndKeepTheEarlierOne) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* message_part;
    const char* advice_part;  // the solved timetable is Vestrano's, the rest the export's
  } cases[] = {
      {"missing SOLUC", [] {}, "SOLUC", "resuélvalo en Vestrano"},
      {"missing CURSOST",
       [this] {
         Soluc({});
         // SOLUC exists, so the run gets as far as finding CURSOST missing.
         std::filesystem::remove(tables_ / "CURSOST.DBF");
       },
       "CURSOST", "Exporte primero el documento de Brivo"},
      {"SOLUC without HORA",
       [this] {
         // SOLUC has no HORA field at all, and the error must name it.
         static constexpr FieldDef kFields[] = {{"PROF", FieldKind::kText, 4},
                                                {"DIA", FieldKind::kInteger, 0},
                                                {"ASIG", FieldKind::kText, 4},
                                                {"CODGRUPO", FieldKind::kText, 4},
                                                {"AULA", FieldKind::kText, 4}};
         WriteTable(tables_.path(), TableDef{"SOLUC", kFields},
                    {{"MGAR", "1", "MATE", "1ESO", "AULA"}});
       },
       "HORA", "vuelva a resolver el horario en Vestrano"},
      {"non-numeric DIA",
       [this] {
         WriteTable(tables_.path(), kSolucWithTextDay,
                    {{"MGAR", "L", "1", "MATE", "1ESO", "AULA"}});
       },
       "DIA", "vuelva a resolver el horario en Vestrano"},
      {"document without SALIDAS",
       [this] {
         Soluc({});
         // All tables are present, so the missing SALIDAS is what stops the run.
         testing::WriteFile(document_, "<SERVICIO><OTRO/></SERVICIO>");
       },
       "SALIDAS", "Elija el documento que Brivo preparó para Vestrano"},
      {"document not well-formed",
       [this] {
         Soluc({});
         // The root element is never closed.
         testing::WriteFile(document_, "<SERVICIO>");
       },
       "horario.xml", "vuelva a obtenerlo de Brivo"},
      {"document not well-formed only after SALIDAS",
       [this] {
         Soluc({{"MGAR", "1", "1", "MATE", "1ESO", "AULA"}});
         // The document is fine up to and past SALIDAS. The trailing comment holds "--", which XML
         // forbids inside a comment, so only a full parse finds the fault.
         testing::WriteFile(document_, std::string(kDocument) + "<!-- -- -->");
       },
       "horario.xml", "vuelva a obtenerlo de Brivo"},
  };
  // Each case starts from the same state: SOLUC removed, CURSOST restored after the case that
  // deletes it, and the plain document rewritten. Only then does the case make its own change.
  for (const auto& c : cases) {
    std::filesystem::remove(tables_ / "SOLUC.DBF");
    WriteTable(tables_.path(), tables::kCursost, {});
    testing::WriteFile(document_, kDocument);
    c.arrange();
    // Each case also gets ExpectFailure's checks on the earlier result, temporaries and message
    // layout.
    const std::string message = ExpectFailure();
    EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.advice_part), std::string::npos) << c.what << ": " << message;
  }
}

// The document is read whole before the slots are written: where it is not
// well-formed after SALIDAS, that is the error, and not the table's that would
// stop the walk.
TEST_F(ImportRunTest, ADocumentNotWellFormedLateIsTheErrorBeforeATablesError) {
  // This SOLUC fails on DIA once its rows are walked. A document error can come first only if the
  // document is parsed in full beforehand.
  WriteTable(tables_.path(), kSolucWithTextDay, {{"MGAR", "L", "1", "MATE", "1ESO", "AULA"}});
  for (const char* end : {"</SERVICIO>", "<SALIDAS>"}) {
    SCOPED_TRACE(end);
    // Text after the closed root, or an unclosed second SALIDAS, makes the document ill-formed
    // only after a SALIDAS has been seen.
    testing::WriteFile(document_, std::string("<SERVICIO><SALIDAS/><SALIDAS/>") + end + "x");
    const std::string message = ExpectFailure();
    // Found at position 0: the document error starts the message and is not just a part of the
    // table error.
    EXPECT_EQ(message.find("No se pudo cargar el documento"), 0u) << message;
  }
  testing::WriteFile(document_, kDocument);
  // With a good document the same tables do fail on DIA, so the cases above did not pass for lack
  // of a table error.
  EXPECT_NE(ExpectFailure().find("DIA"), std::string::npos);
}

// A blank day or period in a text field is no number, but it reads as 0 as an
// empty number field does: the row is passed over, not the run ended.
TEST_F(ImportRunTest, BlankDayOrPeriodInTextFieldsReadsAsZero) {
  // Rows 1 (day of spaces) and 2 (blank day and period) are skipped as day 0. Row 4's period of
  // one space reads 0, which has no DIASHORAST entry, so its slot keeps room, subject and group
  // but loses day and period.
  WriteTable(tables_.path(), kSolucWithTextDayAndHour,
             {{"MGAR", "  ", "1", "MATE", "1ESO", "AULA"},
              {"MGAR", "", "", "MATE", "1ESO", "AULA"},
              {"MGAR", "1", "1", "MATE", "1ESO", "AULA"},
              {"MGAR", "1", " ", "MATE", "1ESO", "AULA"}});
  const ImportReport report = Import();
  EXPECT_EQ(report.slots, 2u);
  EXPECT_EQ(DescribeTeachers(*Result().FirstElement().Child("SALIDAS")),
            (Lines{"EMP_1:E1|01/09/2020", "  TRAMO_1:156|1|I1|R1|S1|G1", "  TRAMO_2:156|||R1|S1|G1",
                   "EMP_2:E2|F2", "EMP_3:E3|F3"}));
}

TEST_F(ImportRunTest, ASolvedTimetableHeldByAnotherProgramStopsTheRun) {
  Soluc({{"MGAR", "1", "1", "MATE", "1ESO", "AULA"}});
  // Keeps SOLUC.DBF open in another process for the whole run; the failure must name SOLUC and
  // pass ExpectFailure's checks.
  testing::HoldingProcess timetabling_program(tables_ / "SOLUC.DBF");
  const std::string message = ExpectFailure();
  EXPECT_NE(message.find("SOLUC"), std::string::npos) << message;
}

TEST_F(ImportRunTest, TablesAreClosedAfterARunThatFailed) {
  Soluc({{"MGAR", "1", "1", "MATE", "1ESO", "AULA"}});
  testing::WriteFile(document_, "<SERVICIO/>");  // no SALIDAS: fails after opening the tables
  EXPECT_THROW(Import(), Error);
  testing::WriteFile(document_, kDocument);
  // A run right after the failed one must not be stopped by anything the failed run left open.
  EXPECT_NO_THROW(Import());
  EXPECT_NO_THROW(Import());  // a second run replaces the first one's result
}

// A dBase 7 solved timetable: DIA and HORA as binary integers (big-endian, sign
// bit flipped), one row marked deleted, which the walk must not see.
TEST_F(ImportRunTest, ReadsADBase7SolvedTimetableWithDeletedRows) {
  using testing::Big;
  // Each record is the deletion flag byte, then PROF, then DIA and HORA as four big-endian bytes
  // with the top bit flipped (1 is stored as 0x80000001), then ASIG, CODGRUPO 1ESO and AULA.
  const auto row = [](char flag, const char* prof, uint32_t dia, uint32_t hora, const char* asig) {
    return std::string(1, flag) + prof + Big(dia ^ 0x80000000u, 4) + Big(hora ^ 0x80000000u, 4) +
           asig + "1ESO" + "AULA";
  };
  // The middle row is flagged '*', the dBase mark for a deleted record, so only the first and
  // third rows become slots, in file order.
  testing::WriteFile(tables_ / "SOLUC.DBF", testing::DbfBytes(0x04,
                                                              {{"PROF", 'C', 4},
                                                               {"DIA", 'I', 4},
                                                               {"HORA", 'I', 4},
                                                               {"ASIG", 'C', 4},
                                                               {"CODGRUPO", 'C', 4},
                                                               {"AULA", 'C', 4}},
                                                              {row(' ', "MGAR", 1, 12, "GUAR"),
                                                               row('*', "MGAR", 1, 1, "MATE"),
                                                               row(' ', "MGAR", 1, 1, "MATE")}));
  const ImportReport report = Import();
  EXPECT_EQ(report.slots, 2u);
  // GUAR at day 1 period 12 comes first because it is the first live row.
  EXPECT_EQ(DescribeTeachers(*Result().FirstElement().Child("SALIDAS")),
            (Lines{"EMP_1:E1|01/09/2020", "  TRAMO_1:T-GUARDIA|1|I12|R1|S2|G1",
                   "  TRAMO_2:156|1|I1|R1|S1|G1", "EMP_2:E2|F2", "EMP_3:E3|F3"}));
}

// The lookup tables' values are read only from rows a slot finds: a missing value
// field fails only when a slot needs it, and a value kept as a number reads as
// its text.
TEST_F(ImportRunTest, LookupValuesAreReadOnlyFromTheRowsASlotFinds) {
  // AULAT keeps only two fields: a room can still be found as AULA, but the field its key comes
  // from is gone.
  static constexpr FieldDef kRoomsWithoutKey[] = {{"ABREV", FieldKind::kText, 4},
                                                  {"NOMBRE", FieldKind::kText, 40}};
  // ASIGT with TAREA kept as a number.
  static constexpr auto kNumericTaskFields = [] {
    // ASIGT's own fields, with only TAREA changed to an integer.
    std::array<FieldDef, std::size(tables::kAsigtFields)> fields{};
    std::copy(std::begin(tables::kAsigtFields), std::end(tables::kAsigtFields), fields.begin());
    fields[tables::asigt::TAREA.index] = {"TAREA", FieldKind::kInteger, 0};
    return fields;
  }();
  // Room NADA finds no row, so the missing field is never read and the slot just has no room. Room
  // AULA finds a row, and the run fails naming DEPCENTRO. The numeric TAREA 156 comes out as the
  // text 156.
  const struct {
    const char* what;
    TableDef table;
    std::vector<std::string> table_row;
    const char* slot_room;
    const char* outcome;  // the first slot, or the part of the error message
  } cases[] = {
      {"room without key, not found",
       {"AULAT", kRoomsWithoutKey},
       {"AULA", "Aula"},
       "NADA",
       "  TRAMO_1:156|1|I1||S1|G1"},
      {"room without key, found",
       {"AULAT", kRoomsWithoutKey},
       {"AULA", "Aula"},
       "AULA",
       "DEPCENTRO"},
      {"task number kept as a number",
       {"ASIGT", kNumericTaskFields},
       {"MATE", "", "1ESO", "", "", "", "", "", "4", "1111", "S1", "C1", "156"},
       "AULA",
       "  TRAMO_1:156|1|I1|R1|S1|G1"},
  };
  for (const auto& c : cases) {
    // Calling SetUp again rewrites every table and the document, undoing the table the previous
    // case replaced.
    SetUp();
    WriteTable(tables_.path(), c.table, {c.table_row});
    Soluc({{"MGAR", "1", "1", "MATE", "1ESO", c.slot_room}});
    // An outcome starting with a space is an expected slot line; any other outcome is a part of
    // the error message.
    if (c.outcome[0] == ' ') {
      Import();
      // Element 0 is EMP_1, so at(1) is its first slot.
      EXPECT_EQ(DescribeTeachers(*Result().FirstElement().Child("SALIDAS")).at(1), c.outcome)
          << c.what;
    } else {
      const std::string message = ExpectFailure();
      EXPECT_NE(message.find(c.outcome), std::string::npos) << c.what << ": " << message;
    }
  }
}

TEST_F(ImportRunTest, ReadsTheSolvedTimetableUnderAnyLetterCase) {
  // Only a lowercase soluc.dbf exists here, since SetUp writes no SOLUC.
  Soluc({{"MGAR", "1", "1", "MATE", "1ESO", "AULA"}}, "soluc.dbf");
  EXPECT_EQ(Import().slots, 1u);
}

}  // namespace
}  // namespace tvb
