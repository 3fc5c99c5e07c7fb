/*
 * Runs whole exports of an XML document into a table directory and checks the result on disk. On
 * success, the seven tables must be written and counted, and the files they replaced kept for an
 * undo. On failure, the directory must be byte for byte unchanged, and the message must name the
 * cause, say that no table changed and tell what to do in Brivo. The report's lists of changed
 * codes and passed-over records, and its summary text, are checked as well. The fixture keeps the
 * document and the tables in two separate temporary directories.
 */
#include "export/export_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tables/kept_set.h"
#include "tables/table.h"
#include "tables/table_set.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/school_document.h"
#include "tests/support/temp_dir.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::HoldingProcess;
using testing::SchoolDocument;
using testing::Values;

// The smallest document that fills every table. Two subjects and one task give ASIGNOMT three
// rows; both C1 subjects times the two C1 groups give ASIGT four; one period times seven days
// gives DIASHORAST seven. `minutes` and `end` let a case put a bad weekly-minutes value or period
// end into an otherwise good document.
SchoolDocument SmallSchool(std::string minutes = "90", std::string end = "9:25") {
  SchoolDocument school;
  school.List("MATERIAS", {Values({"S1", "Matem\xC3\xA1ticas", "MATE1", "C1", minutes}),
                           Values({"S2", "Lengua", "LENG1", "C1", "120"})});
  school.List("TAREAS", {Values({"T1", "Reuni\xC3\xB3n", "REUN"})});
  school.List("PROFESORES", {Values({"E1", "01/09/2020",
                                     "Ana Ib\xC3\xA1\xC3\xB1"
                                     "ez",
                                     "AIB"})});
  school.List("AULAS", {Values({"R1", "Aula 1", "A1"})});
  school.List("CURSOS", {Values({"C1", "", "", "ESO", "1"})});
  school.List("GRUPOS", {Values({"G1", "1ESO A", "C1"}), Values({"G2", "1ESO B", "C1"})});
  // INTERVALOS values are given by their dato names, not by their places.
  school.List("INTERVALOS", {{{"CODIGO_BRIVO", "I1"},
                              {"NOMBRE", "Primera"},
                              {"INICIO", "8:30"},
                              {"FIN", end},
                              {"ORDEN", "1"}}});
  return school;
}

class ExportRunTest : public ::testing::Test {
 protected:
  // Writes the XML under the documents directory, so the tables directory holds only what the
  // export writes. The file name appears in messages about the document itself.
  std::filesystem::path Document(const std::string& xml, const char* name = "colegio.xml") {
    const auto path = docs_ / name;
    testing::WriteFile(path, xml);
    return path;
  }
  ExportReport Export(const std::filesystem::path& doc) {
    return ExportarDocumento(RealFileSystem(), doc, tables_.path());
  }
  // Runs `doc` expecting failure; returns the message after checking that the
  // table directory is byte for byte as before and no temporary is left, and
  // that the message says so between what happened and what to do.
  std::string ExpectFailureChangingNothing(const std::filesystem::path& doc) {
    // Taken before the run, so the comparison covers every file in the table directory, indexes
    // and leftovers included.
    const testing::Snapshot before = testing::TakeSnapshot(tables_.path());
    try {
      Export(doc);
      ADD_FAILURE() << "the export succeeded";
    } catch (const Error& e) {
      EXPECT_EQ(testing::TakeSnapshot(tables_.path()), before) << e.what();
      EXPECT_EQ(std::string(e.what()),
                e.message() + "\nNo se ha cambiado ninguna tabla.\n" + e.advice());
      EXPECT_FALSE(e.advice().empty()) << e.what();
      return e.what();
    }
    // Reached only after a success has been recorded as a failure. An exception that is not an
    // Error passes through to the test.
    return "";
  }
  testing::TempDir docs_;
  testing::TempDir tables_;
};

TEST_F(ExportRunTest, WritesTheSevenTablesInPlaceOfTheOldOnes) {
  // An old table in another letter case, two indexes and a temporary from a killed run are already
  // in place. SOLUC.DBF belongs to no exported table and must come through untouched.
  testing::WriteFile(tables_ / "asignomt.dbf", "old table in other letter case");
  testing::WriteFile(tables_ / "ASIGNOMT.MDX", "old index");
  testing::WriteFile(tables_ / "proft.mdx", "old index");
  testing::WriteFile(tables_ / "SOLUC.DBF", "the timetabling program's");
  testing::WriteFile(tables_ / "ASIGT.DBF.999-1.tvbtmp", "left by a run that was killed");
  const ExportReport report = Export(Document(SmallSchool().Xml()));

  std::vector<std::pair<std::string, std::size_t>> counts;
  for (const TableReport& t : report.tables) counts.emplace_back(t.table, t.rows);
  // The report lists the tables in this order, each with the rows written. Each count is then
  // compared with the rows read back from the table itself.
  EXPECT_EQ(counts, (std::vector<std::pair<std::string, std::size_t>>{{"ASIGNOMT", 3},
                                                                      {"PROFT", 1},
                                                                      {"AULAT", 1},
                                                                      {"CURSOST", 1},
                                                                      {"GRUPOST", 2},
                                                                      {"ASIGT", 4},
                                                                      {"DIASHORAST", 7}}));
  for (const TableReport& t : report.tables) {
    EXPECT_EQ(Table::Open(RealFileSystem(), tables_.path(), t.table).RowCount(), t.rows) << t.table;
  }
  const testing::Snapshot after = testing::InView(testing::TakeSnapshot(tables_.path()));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) names.push_back(name);
  // Only the seven tables and SOLUC.DBF remain in view. The lower-case table, the indexes and the
  // leftover temporary are gone.
  EXPECT_EQ(names,
            (std::vector<std::string>{"ASIGNOMT.DBF", "ASIGT.DBF", "AULAT.DBF", "CURSOST.DBF",
                                      "DIASHORAST.DBF", "GRUPOST.DBF", "PROFT.DBF", "SOLUC.DBF"}));
  EXPECT_EQ(after.at("SOLUC.DBF"), "the timetabling program's");
  // What it replaced is kept, byte for byte, for an undo.
  const auto kept = ReadKeptSet(RealFileSystem(), tables_.path());
  ASSERT_TRUE(kept.has_value());
  testing::Snapshot kept_files;
  for (const KeptFile& file : *kept) {
    // Each kept entry maps a replaced file's name, in the letter case it was found in, to its copy
    // inside the kept folder.
    kept_files[file.name] = testing::ReadFile(tables_ / std::string(kKeptFolder) / file.kept);
  }
  // Neither the leftover temporary nor SOLUC.DBF is among the kept files; only what the new tables
  // replaced is kept.
  EXPECT_EQ(kept_files, (testing::Snapshot{{"asignomt.dbf", "old table in other letter case"},
                                           {"ASIGNOMT.MDX", "old index"},
                                           {"proft.mdx", "old index"}}));
}

TEST_F(ExportRunTest, AFailingRunLeavesTheTableDirectoryAsItWas) {
  Export(Document(SmallSchool().Xml()));  // the tables of an earlier run
  // An index beside the earlier run's tables gives the snapshot one more file that a failing run
  // must not lose.
  testing::WriteFile(tables_ / "ASIGT.MDX", "index of the earlier run");
  SchoolDocument missing_position = SmallSchool();
  // This room record has only two values, so position 3, the abbreviation, is missing.
  missing_position.List("AULAS", {Values({"R2", "Aula 2"})});
  const struct {
    const char* what;
    std::string xml;
    const char* message_part;
  } cases[] = {
      {"non-numeric weekly minutes", SmallSchool("mucho").Xml(), "minutos semanales"},
      {"bad period time", SmallSchool("90", "9:25:00").Xml(), "INTERVALOS"},
      {"missing position", missing_position.Xml(), "AULAS"},
      {"not well-formed", "<SERVICIO><SALIDAS></SERVICIO>", "colegio.xml"},
      {"empty file", "", "colegio.xml"},
      {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><SERVICIO/>",
       "colegio.xml"},
  };
  // The same table directory is reused for every case, so each failure must leave it exactly as
  // the earlier run left it.
  for (const auto& c : cases) {
    const std::string message = ExpectFailureChangingNothing(Document(c.xml));
    EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": " << message;
    // Each is put right in the management system.
    EXPECT_NE(message.find("Brivo", message.find("ninguna tabla.")), std::string::npos)
        << c.what << ": " << message;
  }
}

TEST_F(ExportRunTest, ATableHeldByAnotherProgramStopsTheRunBeforeAnythingChanges) {
  Export(Document(SmallSchool().Xml()));
  // Holds PROFT.DBF open in another process for the rest of the test. The new document uses 60
  // minutes, so a run that went ahead would write different tables.
  HoldingProcess timetabling_program(tables_ / "PROFT.DBF");
  const std::string message = ExpectFailureChangingNothing(Document(SmallSchool("60").Xml()));
  EXPECT_NE(message.find("PROFT"), std::string::npos) << message;
  EXPECT_NE(message.find("en uso"), std::string::npos) << message;
}

// Another program's XML, or an export of the wrong kind, would otherwise empty
// every table and report success.
TEST_F(ExportRunTest, ADocumentWithNoneOfTheListsChangesNoTable) {
  // Tables from a good run, which a document of the wrong kind must not wipe.
  Export(Document(SmallSchool().Xml()));  // the tables of an earlier run
  const char* const others[] = {
      "<html><body>otro programa</body></html>",
      "<SERVICIO><ENTRADAS><listasal seq=\"MATERIAS\"/></ENTRADAS></SERVICIO>",
      "<SERVICIO><SALIDAS><listasal seq=\"materias\"><listasal><salida>S1</salida>"
      "<salida>Lengua</salida><salida>LENG</salida></listasal></listasal></SALIDAS></SERVICIO>",
      "<SERVICIO><SALIDAS><listasal seq=\"ALUMNOS\"/></SALIDAS></SERVICIO>",
  };
  for (const char* xml : others) {
    const std::string message = ExpectFailureChangingNothing(Document(xml));
    // Each message names the document file and the MATERIAS and INTERVALOS lists, and says that no
    // table changed.
    for (const char* part : {"colegio.xml", "MATERIAS", "INTERVALOS", "ninguna tabla"}) {
      EXPECT_NE(message.find(part), std::string::npos) << xml << ": " << message;
    }
  }
  // One list, even without records, is a document of the right kind.
  const ExportReport report =
      Export(Document("<SERVICIO><SALIDAS><listasal seq=\"AULAS\"/></SALIDAS></SERVICIO>"));
  // A single empty AULAS list does run, and each of the seven tables is then written with no rows.
  for (const TableReport& t : report.tables) EXPECT_EQ(t.rows, 0u) << t.table;
}

// What the report tells: each code that had to be changed and the one it clashed
// with, and each record or value passed over, grouped by cause with its places.
TEST_F(ExportRunTest, TheReportNamesCodesChangedAndRecordsPassedOver) {
  SchoolDocument school;
  // S2's course C9 has no groups, S3 has a single value, and S4 repeats S1's long code in small
  // letters. The two teachers' codes agree in their first four characters.
  school.List("MATERIAS", {Values({"S1", "Lengua", "LENG1", "C1", "60"}),
                           Values({"S2", "Lengua II", "LENG2", "C9", "60"}), Values({"S3"}),
                           Values({"S4", "Otra", "leng1", "C1", "60"})});
  school.List("TAREAS", {Values({"T1", "Guardia", "LENG1"})});
  school.List("PROFESORES",
              {Values({"E1", "F", "Ana", "MGARCIA"}), Values({"E2", "F", "Luis", "MGARRIDO"})});
  school.List("CURSOS", {Values({"C1", "", "", "ESO", "1"})});
  school.List("GRUPOS", {Values({"G1", "1ESO A", "C1"}), Values({"G2", "2ESO A", "C7"})});
  // I1 carries a value named Nombre, which matches no known name in that letter case. I2 has ORDEN
  // 41, outside 1 to 40.
  school.List("INTERVALOS", {{{"CODIGO_BRIVO", "I1"},
                              {"INICIO", "8:30"},
                              {"FIN", "9:25"},
                              {"ORDEN", "1"},
                              {"Nombre", "x"}},
                             {{"CODIGO_BRIVO", "I2"}, {"ORDEN", "41"}}});
  const ExportReport report = Export(Document(school.Xml()));

  std::vector<std::string> shortened;
  for (const ShortenedCode& c : report.shortened) {
    shortened.push_back(c.list + " " + c.value + " " + c.code + " " + c.taken);
  }
  // Each changed code gives the list, the value, the code given and the cut it clashed with. For
  // example, LENG2 cuts to LENG, which LENG1 already holds, so LENG2 gets LEN1.
  EXPECT_EQ(shortened, (std::vector<std::string>{"MATERIAS LENG2 LEN1 LENG",
                                                 "PROFESORES MGARRIDO MGA1 MGAR"}));
  std::vector<std::string> found;
  for (const Finding& f : report.passed_over.all()) {
    std::string line = f.cause.what + ": " + std::to_string(f.count) + " (";
    for (const std::size_t place : f.places) line += std::to_string(place) + " ";
    for (const std::string& code : f.codes) line += "[" + code + "]";
    found.push_back(line + ")");
  }
  // Findings are grouped by cause. Each gives the record places counted from 1 and, where kept,
  // the offending code or value. In the expected order, MATERIAS' course without groups comes
  // after the GRUPOS finding, not with the other MATERIAS findings.
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "lista MATERIAS, menos de dos valores: 1 (3 )",
                "lista MATERIAS, código largo ya usado: 1 (4 [leng1 (ya en MATERIAS, registro 1)])",
                "lista TAREAS, código largo ya usado: 1 (1 [LENG1 (ya en MATERIAS, registro 1)])",
                "lista GRUPOS, curso que no está en la lista CURSOS: 1 (2 [C7])",
                "lista MATERIAS, curso sin grupos en la lista GRUPOS: 1 (2 [C9])",
                "lista INTERVALOS, valor cuyo nombre (dato) no es CODIGO_BRIVO, NOMBRE, INICIO, "
                "FIN ni ORDEN: 1 (1 [«Nombre»])",
                "lista INTERVALOS, ORDEN que no es un número de 1 a 40: 1 (2 [«41»])"}));
  // The summary counts each finding in what it affects: passed-over records for most causes,
  // groups written without level for the unknown course.
  const std::string text = DescribeExport(report, Detail::kSummary);
  EXPECT_NE(
      text.find("AVISO: lista MATERIAS, menos de dos valores: 1 registro pasado por alto (3)"),
      std::string::npos)
      << text;
  // Numbers that are not what is counted say what they number.
  EXPECT_NE(text.find("AVISO: lista GRUPOS, curso que no está en la lista CURSOS: 1 grupo escrito "
                      "sin nivel ni curso (registro 2)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Códigos cambiados porque el que les correspondía ya lo tenía otro valor:\n"
                      "  MATERIAS: «LENG2» → LEN1 (LENG ya estaba dado)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("«MGARRIDO» → MGA1 (MGAR ya estaba dado)"), std::string::npos) << text;
  // The summary closes with the advice to correct the data in Brivo.
  EXPECT_TRUE(text.ends_with("corríjalo en Brivo y vuelva a exportar.\n")) << text;
}

TEST_F(ExportRunTest, MissingDocumentOrTableDirectory) {
  // A missing file, an empty path and a directory all count as a missing document.
  EXPECT_THROW(Export(docs_ / "no-existe.xml"), MissingFileError);
  EXPECT_THROW(Export(""), MissingFileError);
  EXPECT_THROW(Export(docs_.path()), MissingFileError);  // a folder is no file
  try {
    // A missing tables directory is reported with its path.
    ExportarDocumento(RealFileSystem(), Document(SmallSchool().Xml()), tables_ / "no-existe");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("no-existe"), std::string::npos) << e.what();
  }
}

// The bundled sample, read back by an independent dBase reader.
TEST_F(ExportRunTest, SampleTablesReadByAnIndependentReader) {
  // Needs the system Python with dbfread installed; without it the test is skipped rather than
  // failed.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-dbfread is not installed";
  }
  Export(std::filesystem::path(TVB_SOURCE_DIR) / "samples" / "colegio.xml");
  // For each table named on the command line, the script prints its row count. It then prints some
  // PROFT fields and the first ASIGT row's HORAS and SESIONES, reading every table as cp1252.
  const std::string script =
      "import dbfread, sys\n"
      "for t in sys.argv[2:]:\n"
      "    rows = list(dbfread.DBF(sys.argv[1] + '/' + t + '.DBF', encoding='cp1252'))\n"
      "    print(t, len(rows))\n"
      "p = list(dbfread.DBF(sys.argv[1] + '/PROFT.DBF', encoding='cp1252'))\n"
      "print(p[2]['NOMBRE'], p[2]['ABREV'], p[0]['ABREV'], p[1]['ABREV'])\n"
      "a = list(dbfread.DBF(sys.argv[1] + '/ASIGT.DBF', encoding='cp1252'))\n"
      "print(a[0]['HORAS'], a[0]['SESIONES'])\n";
  testing::WriteFile(docs_ / "read.py", script);
  std::string command =
      "/usr/bin/python3 " + (docs_ / "read.py").string() + " " + tables_.path().string();
  // Table names are passed in the same order as the expected counts.
  for (std::string_view table : tables::ExportTableNames()) command += " " + std::string(table);
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // A nonzero status means the reader itself failed; its output is shown.
  ASSERT_EQ(::pclose(pipe), 0) << output;
  EXPECT_EQ(output,
            "ASIGNOMT 23\nPROFT 8\nAULAT 8\nCURSOST 3\nGRUPOST 6\nASIGT 47\nDIASHORAST 49\n"
            "José Luis Núñez Gómez JLNÚ MGAR MGA1\n"
            "4.0 1111\n");
}

}  // namespace
}  // namespace tvb
