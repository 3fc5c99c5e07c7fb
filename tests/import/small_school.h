// A small school for import tests: two teachers, two groups, two rooms, a grid
// of two days and two periods, and a chosen document; each test writes its own
// solved timetable.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_run.h"
#include "tests/import/import_fixture.h"

namespace tvb::testing {

using Rows = std::vector<std::vector<std::string>>;

inline constexpr const char* kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SERVICIO><SALIDAS/></SERVICIO>\n";

// A timetable without a fault: AIB teaches MATE to 1A twice (its two planned
// hours), JPG teaches LENG to 1B once (its one); TUTO is a task, without hours.
inline const Rows kClean = {
    {"AIB", "1", "1", "MATE", "1A", "A1"},
    {"AIB", "2", "1", "MATE", "1A", "A1"},
    {"JPG", "1", "2", "LENG", "1B", "A2"},
};

inline Rows With(Rows rows, const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

class SmallSchoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(document_, kDocument);
    WriteTable(tables_.path(), tables::kProft,
               {{"AIB", "Ana", "", "", "E1", "F1"}, {"JPG", "Juan", "", "", "E2", "F2"}});
    WriteTable(tables_.path(), tables::kAsigt,
               {{"MATE", "", "1A", "", "", "", "", "", "2", "11", "S1", "C1", "156"},
                {"LENG", "", "1B", "", "", "", "", "", "1", "1", "S2", "C1", "156"},
                // A second row of a pair: the first one's hours count.
                {"LENG", "", "1B", "", "", "", "", "", "7", "1111111", "S2", "C1", "156"}});
    WriteTable(tables_.path(), tables::kAsignomt,
               {{"MATE", "MATE", "Matemáticas", "", ""},
                {"LENG", "LENG", "Lengua", "", ""},
                {"TUTO", "TUTO", "Tutoría", "", "T-TUTO"}});
    WriteTable(tables_.path(), tables::kDiashorast,
               {{"11", "I1", "1", "", "1", "Primera", "08:30", "09:25", "55"},
                {"12", "I2", "1", "", "2", "Segunda", "09:25", "10:20", "55"},
                {"21", "I1", "2", "", "1", "Primera", "08:30", "09:25", "55"},
                {"22", "I2", "2", "", "2", "Segunda", "09:25", "10:20", "55"}});
    WriteTable(tables_.path(), tables::kAulat,
               {{"A1", "Aula 1", "", "", "R1"}, {"A2", "Aula 2", "", "", "R2"}});
    WriteTable(tables_.path(), tables::kGrupost,
               {{"1A", "", "ESO", "1", "A", "G1", "C1"}, {"1B", "", "ESO", "1", "B", "G2", "C1"}});
    WriteTable(tables_.path(), tables::kCursost, {{"", "", "ESO", "1", "C1"}});
  }
  void Soluc(const Rows& rows) { WriteTable(tables_.path(), tables::kSoluc, rows); }
  ImportReport Import() { return ImportarDocumento(RealFileSystem(), document_, tables_.path()); }
  ImportReport DryRun() {
    return ComprobarImportacion(RealFileSystem(), document_, tables_.path());
  }

  TempDir docs_;
  TempDir tables_;
  std::filesystem::path document_ = docs_ / "horario.xml";
};

}  // namespace tvb::testing
