// What changed since the last import: the earlier result read back, compared
// with the new one teacher by teacher, told in the report and marked on the page;
// and an earlier result that cannot be read, which never fails the import.
#include "import/result_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/earlier_result.h"
#include "import/import_run.h"
#include "tests/import/slot_lines.h"
#include "tests/import/small_school.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::kClean;
using testing::Rows;
using Lines = std::vector<std::string>;

// The lines of `text` from the one that starts with `first` on.
Lines LinesFrom(const std::string& text, std::string_view first) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!lines.empty() || line.starts_with(first)) lines.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The cells of the timetable with anchor `id` on `page`, period by period.
Lines CellsOf(const std::string& page, std::string_view id) {
  const std::size_t start = page.find("id=\"" + std::string(id) + "\"");
  const std::string section = page.substr(start, page.find("</section>", start) - start);
  Lines cells;
  for (std::size_t at = section.find("<td"); at != std::string::npos;
       at = section.find("<td", at + 1)) {
    const std::size_t open_end = section.find('>', at) + 1;
    cells.push_back(section.substr(open_end, section.find("</td>", at) - open_end));
  }
  return cells;
}

bool Marked(const std::string& cell) { return cell.find("clase cambiada") != std::string::npos; }

class ResultChangesTest : public testing::SmallSchoolTest {
 protected:
  std::filesystem::path Result() const { return docs_ / "ResultadoTovirahorario.xml"; }
  std::string Page() const { return testing::ReadFile(docs_ / "ResultadoTovirahorario.html"); }
};

// Between the two imports AIB's class on day 2 moves from the first period to
// the second, JPG's LENG goes and a TUTO of JPG comes.
const Rows kLater = {
    {"AIB", "1", "1", "MATE", "1A", "A1"},
    {"AIB", "2", "2", "MATE", "1A", "A1"},
    {"JPG", "2", "1", "TUTO", "1B", "A2"},
};

TEST_F(ResultChangesTest, TheSecondImportTellsWhatWasAddedRemovedAndMoved) {
  Soluc(kClean);
  const ImportReport first = Import();
  EXPECT_EQ(first.changes.earlier, ResultChanges::Earlier::kNone);
  EXPECT_NE(DescribeImport(first, Detail::kFull)
                .find("No había un resultado anterior de este documento: es su primera "
                      "importación, sin cambios que comparar.\n"),
            std::string::npos);
  EXPECT_EQ(Page().find("Cambios desde"), std::string::npos);

  Soluc(kLater);
  const ImportReport second = Import();
  EXPECT_EQ(LinesFrom(DescribeImport(second, Detail::kFull), "Cambios desde"),
            (Lines{"Cambios desde la importación anterior (" + ShowPath(Result()) + "):",
                   "  AIB: 1 sesión movida", "  JPG: 1 sesión nueva, 1 sesión quitada",
                   "  Total: 1 sesión nueva, 1 sesión quitada, 1 sesión movida, en 2 profesores",
                   "  Primeros cambios (materia/grupo, día, tramo y aula con las claves de Brivo):",
                   "    AIB, movida: S1/G1, de día 2, tramo I1, aula R1 a día 2, tramo I2, aula R1",
                   "    JPG, nueva: actividad T-TUTO/G2, día 2, tramo I1, aula R2",
                   "    JPG, quitada: S2/G2, día 1, tramo I2, aula R2",
                   "Las sesiones nuevas y movidas van marcadas en la página de horarios."}));
  // Changes are no warnings: those told are the checks' (LENG of 1B has no hour).
  EXPECT_EQ(WarningCount(second), WarningCount(second.checks));

  // The page marks the cells of the slots added or moved, in every timetable
  // that shows them, and says what changed with links to the teachers.
  const std::string page = Page();
  const struct {
    const char* id;
    std::vector<bool> marked;  // period 1: days 1, 2; period 2: days 1, 2
  } timetables[] = {
      {"profesor-1", {false, false, false, true}},
      {"profesor-2", {false, true, false, false}},
      {"grupo-1", {false, false, false, true}},
      {"aula-2", {false, true, false, false}},
  };
  for (const auto& t : timetables) {
    std::vector<bool> marked;
    for (const std::string& cell : CellsOf(page, t.id)) marked.push_back(Marked(cell));
    EXPECT_EQ(marked, t.marked) << t.id;
  }
  EXPECT_NE(page.find("<h2>Cambios desde la importación anterior</h2>\n<ul>\n"
                      "<li>1 sesión nueva — <a href=\"#profesor-2\">Profesor JPG</a></li>\n"
                      "<li>1 sesión movida — <a href=\"#profesor-1\">Profesor AIB</a></li>\n"
                      "<li>1 sesión quitada — <a href=\"#profesor-2\">Profesor JPG</a></li>\n"),
            std::string::npos)
      << page;

  // A third import of the same timetable finds nothing changed, and marks nothing.
  const ImportReport third = Import();
  EXPECT_EQ(LinesFrom(DescribeImport(third, Detail::kFull), "Sin cambios"),
            (Lines{"Sin cambios desde la importación anterior (" + ShowPath(Result()) + ")."}));
  EXPECT_EQ(Page().find("clase cambiada"), std::string::npos);
  EXPECT_NE(Page().find("<p>No ha cambiado ninguna clase.</p>"), std::string::npos);
}

// The comparison reads the result and writes nothing into it: the result of an
// import that compared is the same, byte for byte, as that of a first import.
TEST_F(ResultChangesTest, TheResultIsTheSameWithOrWithoutAnEarlierOne) {
  Soluc(kClean);
  Import();
  Soluc(kLater);
  ASSERT_EQ(Import().changes.earlier, ResultChanges::Earlier::kCompared);
  const std::string compared = testing::ReadFile(Result());
  std::filesystem::remove(Result());
  ASSERT_EQ(Import().changes.earlier, ResultChanges::Earlier::kNone);
  EXPECT_EQ(testing::ReadFile(Result()), compared);
}

TEST_F(ResultChangesTest, AnEarlierResultThatCannotBeReadIsAWarningAndTheImportGoesOn) {
  Soluc(kClean);
  Import();
  const std::string fresh = testing::ReadFile(Result());
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"ill-formed", "<SERVICIO><SALIDAS><ERROR/>", "No se pudo cargar el documento"},
      {"empty", "", "el archivo está vacío"},
      {"foreign: a document Brivo handed over", testing::kDocument, "no es un resultado"},
      {"a value longer than any field",
       "<S><SALIDAS><ERROR/><listasal seq=\"EMP_1\"><salida dato=\"X_EMPLEADO\">" +
           std::string(kLongestResultValue + 1, 'x') + "</salida></listasal></SALIDAS></S>",
       "no es un resultado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(Result(), c.bytes);
    const ImportReport report = Import();
    EXPECT_EQ(report.changes.earlier, ResultChanges::Earlier::kUnreadable);
    const std::string text = DescribeImport(report, Detail::kSummary);
    const std::string warning =
        "AVISO: no se comparan los cambios desde la importación anterior, porque no se pudo leer "
        "su resultado: ";
    ASSERT_NE(text.find(warning), std::string::npos) << text;
    const std::string told = text.substr(text.find(warning));
    EXPECT_NE(told.find(ShowPath(Result())), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(WarningCount(report), WarningCount(report.checks) + 1);
    EXPECT_EQ(testing::ReadFile(Result()), fresh);
    EXPECT_EQ(Page().find("Cambios desde"), std::string::npos);
    EXPECT_EQ(Page().find("clase cambiada"), std::string::npos);
  }
}

// The content is read where the import puts it, through entities, character
// references and CDATA, in the document's encoding; lists that are not the
// import's, and a later SALIDAS, are passed over.
TEST_F(ResultChangesTest, TheEarlierResultIsReadWhereTheImportWritesIt) {
  testing::WriteFile(
      Result(),
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<!DOCTYPE SERVICIO [<!ENTITY g \"G1\">]>\n"
      "<SERVICIO><ENTRADAS/><SALIDAS>"
      "<listasal seq=\"MATERIAS\"><listasal><salida dato=\"X_MATERIAOMC\">M9</salida></listasal>"
      "</listasal><ERROR><salida dato=\"CN_ERROR\">0</salida></ERROR>"
      "<listasal seq=\"EMP_1\"><salida dato=\"X_EMPLEADO\">E\xF1</salida>"
      "<listasal seq=\"TRAMO_1\"><salida dato=\"X_ACTIVIDAD\">156</salida>"
      "<salida dato=\"N_DIASEMANA\">1</salida><salida dato=\"X_TRAMO\"><![CDATA[I<1>]]></salida>"
      "<salida dato=\"X_DEPCENTRO\">R&#241;</salida><salida dato=\"X_MATERIAOMC\">S1</salida>"
      "<salida dato=\"X_UNIDAD\">&g;</salida></listasal>"
      "<listasal seq=\"TRAMO_2\"><salida dato=\"X_UNIDAD\">G2</salida></listasal>"
      "</listasal><listasal seq=\"EMP_2\"/></SALIDAS>"
      "<SALIDAS><ERROR/><listasal seq=\"EMP_9\"/></SALIDAS></SERVICIO>\n");
  EXPECT_EQ(testing::SlotLines(ReadEarlierResult(RealFileSystem(), Result())),
            (Lines{"E\xF1", "", "0:|156|1|I<1>|R\xF1|S1|G1", "0:||||||G2"}));
}

// A comparison with hand-made results: teachers are matched by their employee
// key, whatever their place; slots counted as often as they are there.
TEST(CompareResultsTest, TeachersByTheirKeyAndSlotsAsOftenAsTheyAre) {
  const auto slot = [](std::string_view day, std::string_view period, std::string_view room,
                       std::string_view subject) {
    return SlotValues{"156", day, period, room, subject, "G1"};
  };
  ResultSlots earlier, now;
  earlier.AddTeacher("E2");
  earlier.AddSlot(slot("1", "I1", "R1", "S1"));
  earlier.AddSlot(slot("1", "I1", "R1", "S1"));  // twice: once is removed
  earlier.AddTeacher("E1");
  earlier.AddSlot(slot("1", "I1", "R1", "S1"));
  earlier.AddTeacher("E3");  // no longer there
  earlier.AddSlot(slot("2", "I2", "R2", "S3"));
  now.AddTeacher("E1");
  now.AddSlot(slot("1", "I1", "R1", "S1"));
  now.AddSlot(slot("3", "I1", "R1", "S2"));
  now.AddTeacher("E2");
  now.AddSlot(slot("1", "I1", "R1", "S1"));
  now.AddSlot(slot("1", "I1", "R2", "S1"));  // the other one, in another room
  const ResultChanges changes = CompareResults(earlier, now, {"AIB", "JPG"});
  Lines told;
  for (const TeacherChanges& t : changes.per_teacher) {
    told.push_back(t.teacher + " " + std::to_string(t.added) + "/" + std::to_string(t.removed) +
                   "/" + std::to_string(t.moved));
  }
  EXPECT_EQ(told, (Lines{"AIB 1/0/0", "JPG 0/0/1", "profesor de clave E3 0/1/0"}));
  EXPECT_EQ(changes.changed, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(changes.examples.size(), 3u);
}

// Every change counts; the first twenty are listed, then "…".
TEST(CompareResultsTest, ManyChangesAreCountedAndTheFirstListed) {
  ResultSlots earlier, now;
  earlier.AddTeacher("E1");
  now.AddTeacher("E1");
  std::vector<std::string> subjects;
  for (int i = 0; i < 30; ++i) subjects.push_back("S" + std::to_string(i));
  for (const std::string& subject : subjects) now.AddSlot({"1", "1", "I1", "R1", subject, "G1"});
  const ResultChanges changes = CompareResults(earlier, now, {"AIB"});
  EXPECT_EQ(changes.added, 30u);
  ASSERT_EQ(changes.examples.size(), 21u);
  EXPECT_EQ(changes.examples[19], "AIB, nueva: S19/G1, día 1, tramo I1, aula R1");
  EXPECT_EQ(changes.examples.back(), "…");
}

}  // namespace
}  // namespace tvb
