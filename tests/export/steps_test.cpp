/*
 * Runs single export steps on small documents built in memory and checks the columns they write,
 * as read back from the table builders. Steps run in the order given and share one ExportTables. A
 * later step such as ExportarAsignaciones therefore sees the codes and groups written by
 * ExportarMaterias and ExportarCursosGrupos. The tests cover code shortening for each table,
 * fields cut to their width, passed-over records, weekly hours and sessions, period slots, and the
 * text of the errors that stop a step.
 */
#include <gtest/gtest.h>

#include "tests/export/export_fixture.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::Column;
using testing::Record;
using testing::SchoolDocument;
using testing::Strings;
using testing::Values;

class ExportStepsTest : public ::testing::Test {
 protected:
  ExportTables Run(const SchoolDocument& school,
                   std::initializer_list<void (*)(const SourceDocument&, ExportTables&)> steps) {
    // Writes the document to a file in the fixture's directory and loads it. Then each step is
    // applied in turn to the same output.
    const SourceDocument doc = testing::LoadXml(dir_, school.Xml());
    ExportTables out;
    for (auto step : steps) step(doc, out);
    return out;
  }
  testing::TempDir dir_;
};

Record Subject(std::string key, std::string name, std::string code, std::string course = "C1",
               std::string minutes = "60") {
  // A MATERIAS record with its five values in order: key, name, long code, course key and weekly
  // minutes.
  return Values({key, name, code, course, minutes});
}

TEST_F(ExportStepsTest, SubjectsAndTasksShareCodesAndSkipRepeatedLongCodes) {
  SchoolDocument school;
  // Record 4 repeats LENGUA in other letters and record 5 has one value, so both are left out and
  // FQ becomes the fourth row. Tasks share the subject code list: MATE9 continues the MAT counter
  // as MAT2, and lengua is left out as a repeated long code.
  school.List("MATERIAS",
              {Subject("1", "Matem\xC3\xA1ticas", "MATE1"), Subject("2", "Mates", "MATE2"),
               Subject("3", "Lengua", "LENGUA"), Subject("4", "Otra", "Lengua"),
               Values({"solo un valor"}), Subject("5", std::string(50, 'N'), "FQ")});
  school.List("TAREAS", {Values({"T1", "Tarea", "MATE9"}), Values({"T2", "Repetida", "lengua"}),
                         Values({"T3", "Guardias", "GUARDIAS"})});
  const ExportTables out = Run(school, {ExportarMaterias, ExportarTareas});
  EXPECT_EQ(Column(out.asignomt, "COD"), (Strings{"MATE", "MAT1", "LENG", "FQ", "MAT2", "GUAR"}));
  EXPECT_EQ(Column(out.asignomt, "CODLARGO"),
            (Strings{"MATE1", "MATE2", "LENGUA", "FQ", "MATE9", "GUARDIAS"}));
  // The name is written with one byte per character, and a 50-character name is cut to 40.
  EXPECT_EQ(Column(out.asignomt, "NOMBRE")[0], "Matem\xE1ticas");
  EXPECT_EQ(Column(out.asignomt, "NOMBRE")[3], std::string(40, 'N'));
  // Only task rows carry their key in CODTAREA, and MATERIA is empty in every row.
  EXPECT_EQ(Column(out.asignomt, "CODTAREA"), (Strings{"", "", "", "", "T1", "T3"}));
  EXPECT_EQ(Column(out.asignomt, "MATERIA"), Strings(6, ""));
}

TEST_F(ExportStepsTest, EmptyListsStillGiveTheirTables) {
  const ExportTables out =
      Run(SchoolDocument(), {ExportarMaterias, ExportarTareas, ExportarProfesores, ExportarAulas,
                             ExportarCursosGrupos, ExportarAsignaciones, ExportarTramos});
  for (const TableBuilder* t : {&out.asignomt, &out.proft, &out.aulat, &out.cursost, &out.grupost,
                                &out.asigt, &out.diashorast}) {
    EXPECT_EQ(t->RowCount(), 0u) << t->def().name;
  }
}

TEST_F(ExportStepsTest, TeachersKeepFourCharactersOfCodesUniqueAsStored) {
  SchoolDocument school;
  school.List("PROFESORES", {Values({"E1", "01/09/2020",
                                     "Mar\xC3\xAD"
                                     "a Garc\xC3\xAD"
                                     "a",
                                     "MGARCIA"}),
                             Values({"E2", "02/09/2020", "Manuel Garrido", "MGARRIDO"}),
                             Values({"E3", "03/09/2020", "Sin abreviatura", ""}),
                             Values({"E4", "04/09/2020", "Otro sin", ""}), Values({"x"})});
  const ExportTables out = Run(school, {ExportarProfesores});
  // MGARCIA and MGARRIDO agree in their first four stored characters, so the second gets MGA1. Two
  // empty abbreviations give the empty code and then 1. The one-value record is left out.
  EXPECT_EQ(Column(out.proft, "ABREV"), (Strings{"MGAR", "MGA1", "", "1"}));
  EXPECT_EQ(Column(out.proft, "X_EMPLEADO"), (Strings{"E1", "E2", "E3", "E4"}));
  EXPECT_EQ(Column(out.proft, "F_TOMAPOS")[1], "02/09/2020");
  EXPECT_EQ(Column(out.proft, "NOMBRE")[0],
            "Mar\xED"
            "a Garc\xED"
            "a");
  EXPECT_EQ(Column(out.proft, "DNI"), Strings(4, ""));
}

TEST_F(ExportStepsTest, RoomsWithoutAbbreviationAreCodedFromTheirKey) {
  SchoolDocument school;
  school.List("AULAS",
              {Values({"R900", "Sal\xC3\xB3n de actos", ""}), Values({"R9001", "Patio", ""}),
               Values({"R1", "Aula", "  AULA 12 "}), Values({"R2", "Aula", "AULA 13"})});
  const ExportTables out = Run(school, {ExportarAulas});
  // An empty abbreviation is replaced by the record's key. R900 fits as it is. R9001 cuts to the
  // taken R900, and the two-letter room base gives R91. The blanks around AULA 12 do not count.
  EXPECT_EQ(Column(out.aulat, "ABREV"), (Strings{"R900", "R91", "AULA", "AU1"}));
  // DEPCENTRO holds each room's key.
  EXPECT_EQ(Column(out.aulat, "DEPCENTRO"), (Strings{"R900", "R9001", "R1", "R2"}));
}

TEST_F(ExportStepsTest, GroupsTakeLevelAndCourseOfTheirCourseRowAsStored) {
  SchoolDocument school;
  school.List("CURSOS",
              {Values({"C1", "", "", "", "1"}), Values({"C2", "", "", "BACHILLER", "2BTO"}),
               Values({"C1", "", "", "OTRO", "9"}), Values({"CLAVE-MUY-LARGA", "", "", "L", "3"})});
  school.List("GRUPOS", {Values({"G1", "1ESO A", "C1"}), Values({"G2", "1ESO B", "C1"}),
                         Values({"G3", "2B", "C2"}), Values({"G4", "X", "c2"}),
                         Values({"G5", "", "CLAVE-MUY-LARGA"}), Values({"G6", "", "NADA"})});
  const ExportTables out = Run(school, {ExportarCursosGrupos});
  // An empty level is written as NIV and BACHILLER is cut to BACHI. The repeated key C1 still gets
  // a row of its own.
  EXPECT_EQ(Column(out.cursost, "NIVEL"), (Strings{"NIV", "BACHI", "OTRO", "L"}));
  // CLAVE is cut to ten characters.
  EXPECT_EQ(Column(out.cursost, "CLAVE")[3], "CLAVE-MUY-");
  // Group codes come from the group names; two empty names give the empty code and then 1.
  EXPECT_EQ(Column(out.grupost, "ABREV"), (Strings{"1ESO", "1ES1", "2B", "X", "", "1"}));
  // A group takes the level and course of the first course row with its key, so C1 gives NIV and
  // 1, not OTRO and 9. c2 does not match C2. Neither the key longer than the stored CLAVE nor the
  // unknown key finds a row.
  EXPECT_EQ(Column(out.grupost, "NIVEL"), (Strings{"NIV", "NIV", "BACHI", "", "", ""}));
  // The course 2BTO is cut to 2BT.
  EXPECT_EQ(Column(out.grupost, "CURSO"), (Strings{"1", "1", "2BT", "", "", ""}));
  // GRUPO is the last character of the name in each case here, and empty for an empty name.
  EXPECT_EQ(Column(out.grupost, "GRUPO"), (Strings{"A", "B", "B", "X", "", ""}));
  EXPECT_EQ(Column(out.grupost, "CLAVECURSO")[3], "c2");
  EXPECT_EQ(Column(out.grupost, "TURNO"), Strings(6, ""));
}

// Weekly minutes as written, with the HORAS and SESIONES expected for them.
struct HoursCase {
  const char* minutes;
  const char* horas;
  std::string sesiones;
};

TEST_F(ExportStepsTest, WeeklyHoursAndSessionsPattern) {
  // HORAS is the minutes divided by 60 and rounded up, with a minimum of 1. So 61 gives 2, 780
  // gives 13 and 781 gives 14, while empty, zero and negative minutes give 1. Up to 13 hours,
  // SESIONES holds one 1 for each hour.
  const HoursCase cases[] = {
      {"90", "2", "11"},
      {"", "1", "1"},
      {"60", "1", "1"},
      {"61", "2", "11"},
      {"0", "1", "1"},
      {"-60", "1", "1"},
      {"780", "13", std::string(13, '1')},
      {"781", "14", "1" + std::string(13, '1')},
      {"900", "15", "2" + std::string(13, '1')},
      {"1380", "23", "10" + std::string(13, '1')},
      {"$3C", "1", "1"},
  };
  SchoolDocument school;
  std::vector<Record> subjects;
  for (const HoursCase& c : cases)
    subjects.push_back(Subject("K", "Lengua", "LENG", "C1", c.minutes));
  school.List("MATERIAS", subjects);
  // One group of course C1 gives one assignment row per subject, so the rows line up with the
  // cases.
  school.List("GRUPOS", {Values({"G1", "1A", "C1"})});
  const ExportTables out =
      Run(school, {ExportarMaterias, ExportarCursosGrupos, ExportarAsignaciones});
  ASSERT_EQ(out.asigt.RowCount(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Column(out.asigt, "HORAS")[i], cases[i].horas) << cases[i].minutes;
    EXPECT_EQ(Column(out.asigt, "SESIONES")[i], cases[i].sesiones) << cases[i].minutes;
  }
}

TEST_F(ExportStepsTest, AssignmentsPairEachSubjectWithTheGroupsOfItsCourse) {
  SchoolDocument school;
  // S4's course has no groups, so its non-numeric minutes are never read. S5's course c1 matches
  // no group of C1. S6 repeats MATE1 in small letters and is left out of ASIGNOMT, yet it still
  // gets an assignment under MATE for the C2 group.
  school.List("MATERIAS",
              {Subject("S1", "Matem\xC3\xA1ticas", "MATE1", "C1"),
               Subject("S2", "Guardia de recreo", "MATE2", "C1"),
               Subject("S3", "guardia en Biblioteca", "BIB", "C2"),
               Subject("S4", "Sin grupos", "XX", "C9", "no es n\xC3\xBAmero"),
               Subject("S5", "Caso", "CAS", "c1"), Subject("S6", "Otra vez", "mate1", "C2")});
  school.List("GRUPOS", {Values({"G1", "1ESO A", "C1"}), Values({"G2", "1ESO B", "C1"}),
                         Values({"G3", "2ESO A", "C2"})});
  const ExportTables out =
      Run(school, {ExportarMaterias, ExportarCursosGrupos, ExportarAsignaciones});
  // MATE2 was coded MAT1 in ASIGNOMT: the assignment names it so too.
  EXPECT_EQ(Column(out.asigt, "CASIG"), (Strings{"MATE", "MATE", "MAT1", "MAT1", "BIB", "MATE"}));
  // CGRUP takes the code each group was given in GRUPOST.
  EXPECT_EQ(Column(out.asigt, "CGRUP"), (Strings{"1ESO", "1ES1", "1ESO", "1ES1", "2ESO", "2ESO"}));
  EXPECT_EQ(Column(out.asigt, "GRUPO"), (Strings{"A", "B", "A", "B", "A", "A"}));
  EXPECT_EQ(Column(out.asigt, "TAREA"), (Strings{"156", "156", "281", "281", "286", "156"}));
  EXPECT_EQ(Column(out.asigt, "CLAVE"), (Strings{"S1", "S1", "S2", "S2", "S3", "S6"}));
  EXPECT_EQ(Column(out.asigt, "CLAVECURSO"), (Strings{"C1", "C1", "C1", "C1", "C2", "C2"}));
  // Room and teacher are left empty in every assignment.
  EXPECT_EQ(Column(out.asigt, "CAULA"), Strings(6, ""));
  EXPECT_EQ(Column(out.asigt, "CPROF"), Strings(6, ""));
}

TEST_F(ExportStepsTest, NonNumericMinutesNameTheListAndRecord) {
  SchoolDocument school;
  // The second subject's minutes are not a number. The error gives the conversion text, then the
  // list and record, then the advice.
  school.List("MATERIAS", {Subject("S1", "A", "A1"), Subject("S2", "B", "B1", "C1", "cuatro")});
  school.List("GRUPOS", {Values({"G1", "1A", "C1"})});
  try {
    Run(school, {ExportarMaterias, ExportarCursosGrupos, ExportarAsignaciones});
    FAIL();
  } catch (const ConversionError& e) {
    // The conversion's own text alone on its line; then where, and what to do.
    EXPECT_STREQ(e.what(),
                 "'cuatro' no es un valor entero válido\n"
                 "Son los minutos semanales del registro 2 de la lista MATERIAS.\n"
                 "Corrija ese valor en Brivo (un número entero de minutos) y vuelva a exportar.");
  }
}

TEST_F(ExportStepsTest, MissingPositionNamesListRecordAndPosition) {
  SchoolDocument school;
  // The second teacher has only three values, so position 4, the abbreviation, is missing.
  school.List("PROFESORES", {Values({"E1", "F", "N", "A"}), Values({"E2", "F", "N"})});
  try {
    Run(school, {ExportarProfesores});
    FAIL();
  } catch (const Error& e) {
    // Counted from 1 for the user, and named.
    EXPECT_STREQ(e.what(),
                 "Al registro 2 de la lista PROFESORES le falta el valor 4 (abreviatura del "
                 "profesor): tiene 3 valores.\nComplete ese registro en Brivo, vuelva a obtener "
                 "el documento y vuelva a exportar.");
  }
}

// A value that a table field cannot hold (weekly hours too many for HORAS) or a
// code list with no code left names the record it came from, counted from 1.
TEST_F(ExportStepsTest, AValueThatDoesNotFitItsFieldNamesTheRecord) {
  SchoolDocument school;
  school.List("MATERIAS", {Subject("S1", "A", "A1"), Values({"solo"}), Subject("S3", "B", "B1")});
  try {
    // A step written here; the plus turns the lambda into the function pointer Run expects. It
    // appends an ASIGT row for each record the walk passes to it. It puts a value too large for
    // HORAS in the record numbered 3, a number that counts the one-value record before it.
    Run(school, {+[](const SourceDocument& doc, ExportTables& out) {
          ForEachRecord(nullptr, doc, "MATERIAS", [&](const SourceRecord&, std::size_t number) {
            out.asigt.Append();
            out.asigt.SetNumber(tables::asigt::HORAS, number == 3 ? 1e16 : 1);
          });
        }});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "El valor 1e+16 no cabe en el campo HORAS de la tabla ASIGT.\n"
                 "Viene del registro 3 de la lista MATERIAS.\n"
                 "Corrija ese registro en Brivo y vuelva a exportar.");
  }
}

// A period from named values in the order given; an empty list gives a record with no values.
Record Period(std::vector<std::pair<std::string, std::string>> named) {
  Record record;
  for (auto& [dato, text] : named) record.push_back({dato, text});
  return record;
}

// A complete period, with key, name, start, end and order all given by name.
Record Period(std::string key, std::string order, std::string start = "8:30",
              std::string end = "9:25") {
  return Period({{"CODIGO_BRIVO", key},
                 {"NOMBRE", "Tramo " + key},
                 {"INICIO", start},
                 {"FIN", end},
                 {"ORDEN", order}});
}

TEST_F(ExportStepsTest, PeriodsComeInOrderOfTheirOrderNumbers) {
  SchoolDocument school;
  // Only whole numbers from 1 to 40, written without leading zero or decimals, are kept, with
  // blanks around them trimmed. So 0, 41, 01 and 3.0 are passed over, as are records with no
  // ORDEN, with orden in small letters, or with no values. Equal orders keep document order, so P2
  // comes before P2b.
  school.List("INTERVALOS",
              {Period("P3", "3"), Period("P1", " 1 "), Period("P2", "2"), Period("P2b", "2"),
               Period("P0", "0"), Period("P41", "41"), Period("P01", "01"), Period("P3.0", "3.0"),
               Period({{"CODIGO_BRIVO", "SIN"}}), Period({{"orden", "4"}, {"CODIGO_BRIVO", "MAL"}}),
               Period({{"ORDEN", "40"}, {"INICIO", "14:00"}, {"FIN", "13:00"}}), Period({})});
  const ExportTables out = Run(school, {ExportarTramos});
  // Five periods are kept, with seven rows each.
  ASSERT_EQ(out.diashorast.RowCount(), 5u * 7);
  const Strings keys = Column(out.diashorast, "CODDIHO");
  const Strings diho = Column(out.diashorast, "DIHO");
  // Rows come period by period, seven days each, so every seventh row starts a period. The fifth
  // period, ORDEN 40, has no key.
  EXPECT_EQ((Strings{keys[0], keys[7], keys[14], keys[21], keys[28]}),
            (Strings{"P1", "P2", "P2b", "P3", ""}));
  // DIHO is the day followed by the period's place. Row 0 is day 1 of period 1 (11), row 6 is day
  // 7 (71), row 7 is day 1 of period 2 (12), and row 34 is day 7 of period 5 (75).
  EXPECT_EQ((Strings{diho[0], diho[6], diho[7], diho[34]}), (Strings{"11", "71", "12", "75"}));
  EXPECT_EQ(Column(out.diashorast, "HORADESDE")[6], "08:30");
  EXPECT_EQ(Column(out.diashorast, "HORAHASTA")[6], "09:25");
  // 55 is 9:25 minus 8:30. The fifth period ends an hour before it starts, which gives -60.
  EXPECT_EQ(Column(out.diashorast, "MINUTOS")[0], "55");
  EXPECT_EQ(Column(out.diashorast, "MINUTOS")[34], "-60");
  EXPECT_EQ(Column(out.diashorast, "TEXTOHOR")[34], "");
  EXPECT_EQ(Column(out.diashorast, "TEXTODIA"), Strings(35, ""));
  EXPECT_EQ(Column(out.diashorast, "DIA")[3], "4");
}

TEST_F(ExportStepsTest, TenthPeriodNumbersItsSlotsWithTwoDigits) {
  std::vector<Record> periods;
  for (int i = 1; i <= 10; ++i)
    periods.push_back(Period("P" + std::to_string(i), std::to_string(i)));
  SchoolDocument school;
  school.List("INTERVALOS", periods);
  const ExportTables out = Run(school, {ExportarTramos});
  // Row 63 is day 1 of the tenth period (9 × 7), so DIHO is 1 followed by 10.
  EXPECT_EQ(Column(out.diashorast, "DIHO")[63], "110");
  EXPECT_EQ(Column(out.diashorast, "HORA")[63], "10");
}

TEST_F(ExportStepsTest, BadPeriodTimesNameTheRecordAndPart) {
  // Each bad end time, with the conversion text and the part it names. The text after the first
  // colon is the minutes, so 10:30:00 is refused for 30:00 and ab:30 for the hours ab. An empty
  // time is reported as its minutes.
  const struct {
    const char* end;
    const char* refusal;
    const char* where;
  } cases[] = {
      {"10:30:00", "'30:00' no es un valor entero válido", "minutos de fin («10:30:00»)"},
      {"", "'' no es un valor entero válido", "minutos de fin («»)"},
      {"ab:30", "'ab' no es un valor entero válido", "horas de fin («ab:30»)"},
  };
  for (const auto& c : cases) {
    SchoolDocument school;
    // P0 is passed over for its order 0, yet the bad period is still named as record 2.
    school.List("INTERVALOS", {Period("P0", "0"), Period("P1", "1", "8:30", c.end)});
    try {
      Run(school, {ExportarTramos});
      ADD_FAILURE() << c.end;
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(c.refusal) + "\nSon los " + c.where +
                    " del registro 2 de la lista INTERVALOS.\n"
                    "Corrija esa hora en Brivo (con la forma 08:30) y vuelva a exportar.");
    }
  }
}

}  // namespace
}  // namespace tvb
